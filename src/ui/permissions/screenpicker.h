#pragma once

#include <QDialog>
#include <QWebEngineDesktopMediaRequest>

class QListView;
class QPushButton;
class QTabWidget;
class QUrl;

// Which screen or window a page may capture, asked after the user allowed screen sharing: the
// engine's own lists of screens and windows, one of them chosen. Closing the dialog in any way
// but Share refuses the capture.
class ScreenPicker : public QDialog
{
    Q_OBJECT

public:
    ScreenPicker(QWebEngineDesktopMediaRequest request, const QUrl &page, QWidget *parent);
    ~ScreenPicker() override;

    QListView *screens() const { return m_screens; }
    QListView *windows() const { return m_windows; }
    QPushButton *shareButton() const { return m_share; }

    void done(int result) override;

signals:
    // A screen or window was chosen and handed to the engine.
    void shared();

private:
    QListView *listOf(QAbstractItemModel *model);
    QListView *shownList() const;
    void updateShare();

    QWebEngineDesktopMediaRequest m_request;
    QTabWidget *m_tabs = nullptr;
    QListView *m_screens = nullptr;
    QListView *m_windows = nullptr;
    QPushButton *m_share = nullptr;
    bool m_answered = false;
};
