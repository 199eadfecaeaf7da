#pragma once

#include "app/openinbrowser.h"
#include "notifications/pendingnotification.h"
#include "theme/dialogthemecolors.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <optional>

class DialogFrame;
class HtmlView;
class PushDeviceManager;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

// The pending notifications: a list, or one of them in detail, to read, copy, follow and
// mark as read.
class NotificationsView : public QDialog
{
    Q_OBJECT

public:
    // `openInBrowser` takes a notification's link; `symbols` gives the system symbol of a name
    // ("doc.on.clipboard").
    NotificationsView(PushDeviceManager &manager, OpenInBrowser openInBrowser, QString themeCSS,
                      DialogThemeColors colors, std::function<QIcon(const QString &)> symbols = {},
                      QWidget *parent = nullptr);

    std::optional<PendingNotification> currentNotification() const;
    bool isShowingCopied() const;
    QString headerTitle() const;
    QListWidget *list() const { return m_list; }
    QPushButton *button(const QString &text) const;
    HtmlView *bodyView() const { return m_body; }

    void select(const std::optional<PendingNotification> &notification);
    void copyToClipboard(const QString &text);
    void markReadAndClose(const PendingNotification &notification);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeContent();
    void addButtons(DialogFrame &frame);
    void makeCopiedNotice();
    void updateForPending();
    void refresh();
    void navigateInApp(const QUrl &url);
    // The "Copied" label fades in (1) or out (0) over 0.2 seconds.
    void fadeCopied(double opacity);

    PushDeviceManager &m_manager;
    OpenInBrowser m_openInBrowser;
    QString m_themeCSS;
    DialogThemeColors m_colors;
    QIcon m_copySymbol;
    std::optional<PendingNotification> m_selected;
    QLabel *m_title;
    QStackedWidget *m_content;
    QListWidget *m_list;
    HtmlView *m_body;
    QPushButton *m_back;
    QPushButton *m_copy;
    QPushButton *m_closeDetail;
    QPushButton *m_dismissAll;
    QPushButton *m_closeList;
    QLabel *m_copied;
    QTimer *m_copiedHide;
};
