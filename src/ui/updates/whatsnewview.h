#pragma once

#include "app/whatsnewcontext.h"
#include "theme/dialogthemecolors.h"
#include "updates/whatsnewpage.h"

#include <QDialog>
#include <QHash>
#include <QWebEngineView>

#include <functional>

class AppState;
class HttpClient;
class QLabel;
class QPushButton;
class QToolButton;

// The view of a release-notes page: no background of its own; web links leave the dialog
// for the main browser, mail links go to the mail program.
class WhatsNewWebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit WhatsNewWebView(std::function<void(const QUrl &)> onOpenLink, QWidget *parent = nullptr);

    void setPage(const QString &html);
    QString lastHTML() const { return m_lastHTML; }

private:
    QString m_lastHTML;
};

// The result of an update check: the notes, whether an update waits, and the archive of
// earlier notes a page at a time.
class WhatsNewView : public QDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        AppState &state;
        HttpClient &http;
        QString themeCSS;
        DialogThemeColors colors;
        QString mainPageHTML;
        QString runningVersion;
    };

    WhatsNewView(Inputs inputs, WhatsNewContext context, std::function<void()> onUpdate, QWidget *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    void navigate(int index);
    QString pageTitle() const;
    QToolButton *olderButton() const { return m_older; }
    QToolButton *newerButton() const { return m_newer; }
    QLabel *statusLabel() const { return m_status; }
    WhatsNewWebView *webView() const { return m_web; }
    QList<QPushButton *> buttons() const { return m_buttons; }

private:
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
    WhatsNewWebView *m_web;
    QList<QPushButton *> m_buttons;
};
