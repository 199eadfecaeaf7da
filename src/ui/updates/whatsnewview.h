#pragma once

#include "app/openinbrowser.h"
#include "app/whatsnewcontext.h"
#include "theme/dialogthemecolors.h"
#include "updates/whatsnewpage.h"

#include <QDialog>
#include <QHash>
#include <QIcon>

#include <functional>

class HtmlView;
class HttpClient;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

// The result of an update check: the notes, whether an update waits, and the archive of
// earlier notes a page at a time.
class WhatsNewView : public QDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        OpenInBrowser openInBrowser; // where the notes' links go
        HttpClient &http;
        QString themeCSS;
        DialogThemeColors colors;
        QString mainPageHTML;
        QString runningVersion;
        // The system symbol of a name ("chevron.left"), for the paging buttons.
        std::function<QIcon(const QString &)> symbols;
    };

    WhatsNewView(Inputs inputs, WhatsNewContext context, std::function<void()> onUpdate,
                 QWidget *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    void navigate(int index);
    QString pageTitle() const;
    QToolButton *olderButton() const { return m_older; }
    QToolButton *newerButton() const { return m_newer; }
    QLabel *statusLabel() const { return m_status; }
    HtmlView *webView() const { return m_web; }
    QList<QPushButton *> buttons() const { return m_buttons; }

private:
    QHBoxLayout *makePaging(QWidget *header);
    void refresh();
    void openLink(const QUrl &url);

    Inputs m_inputs;
    WhatsNewContext m_context;
    std::function<void()> m_onUpdate;
    QList<WhatsNewPage::ManifestEntry> m_manifest;
    int m_currentIndex = 0;
    QHash<int, QString> m_archiveCache;
    QLabel *m_title;
    QLabel *m_status;
    QToolButton *m_older = nullptr;
    QToolButton *m_newer = nullptr;
    HtmlView *m_web;
    QList<QPushButton *> m_buttons;
};
