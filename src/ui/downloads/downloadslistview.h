#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>

class DownloadCoordinator;
class DownloadListModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWebEnginePage;

// One download in the list: its name, a bar while it runs, size, speed and state, and the
// commands that apply to it now.
class DownloadRow : public QFrame
{
    Q_OBJECT

public:
    DownloadRow(int id, DownloadCoordinator &downloads, std::function<QWebEnginePage *()> retryPage,
                QWidget *parent = nullptr);

    int id() const { return m_id; }
    void refresh();

    QLabel *nameLabel() const { return m_name; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }
    // The command button with this text ("Open", "Show in Folder", "Cancel", "Retry").
    QPushButton *command(const QString &text) const;

private:
    int m_id;
    DownloadCoordinator &m_downloads;
    QLabel *m_name;
    QLabel *m_status;
    QProgressBar *m_progress;
    QList<QPushButton *> m_commands;
};

// The list of recent downloads, opened from the toolbar's downloads button as a pop-up.
class DownloadsListView : public QFrame
{
    Q_OBJECT

public:
    // `retryPage` gives the page a retried download starts from.
    DownloadsListView(DownloadCoordinator &downloads, std::function<QWebEnginePage *()> retryPage,
                      QWidget *parent = nullptr);

    void popUpBelow(QWidget *anchor);
    QList<DownloadRow *> rows() const { return m_rows; }

private:
    void rebuild();
    void refreshRows(int first, int last);

    DownloadCoordinator &m_downloads;
    DownloadListModel &m_list;
    std::function<QWebEnginePage *()> m_retryPage;
    QLabel *m_place;
    QVBoxLayout *m_rowLayout;
    QList<DownloadRow *> m_rows;
};
