#pragma once

#include "compare/comparepanes.h"
#include "compare/composerrules.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

class BrowserView;
class ComparePane;
class PageActivityWatcher;
class Preferences;
class PromptBar;
class QSplitter;
class QWebEnginePage;
class QWebEngineView;
struct Site;

// Compare: two to four services side by side, each pane showing the service's kept page, with
// one prompt bar under them that types a message into every page ticked.
//
// The window's browser view is the pane with the focus: everything that follows the page shown
// (toolbar, title, find, zoom, downloads, the failure notice) follows that pane without knowing of
// Compare. The other panes are plain views of their kept pages. When another pane takes the focus,
// its service is shown as the service selector shows one; the browser view then takes that page,
// and the two panes trade places in the splitter, so that every page stays where it was.
class CompareMode : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        BrowserView &browser;
        PageActivityWatcher &activity;
        Preferences &preferences;
        // The services offered, as the selector lists them.
        std::function<QList<Site>()> offeredSites;
        // Shows the offered service at an index, as choosing it in the selector does.
        std::function<void(int index)> showService;
        // The icon of a service's key and name.
        std::function<QIcon(const QString &key, const QString &name)> serviceIcon;
        // Puts the browser view back in the window when Compare ends.
        std::function<void(BrowserView &)> returnBrowser;
    };

    explicit CompareMode(Inputs inputs, QWidget *parent = nullptr);
    ~CompareMode() override;

    bool isActive() const { return !m_panes.isEmpty(); }
    // Whether Compare can start: two services to compare.
    bool canStart() const;
    void start();
    void stop();
    // One more pane, with the first offered service not shown yet.
    void addPane();

    // The panes left to right, and the one with the browser view.
    const QList<ComparePane *> &panes() const { return m_panes; }
    ComparePane *paneOf(const QString &key) const;
    PromptBar &promptBar() const { return *m_promptBar; }
    void setComposerRules(const QList<ComposerRule> &rules) { m_rules = rules; }
    // The window theme changed: the pages beside the browser view take it as the shown one does.
    void applyTheme(const QString &appTheme);

signals:
    void activeChanged(bool active);
    // The prompt was typed into every page it went to.
    void promptDelivered();

private:
    QStringList offeredKeys() const;
    std::optional<int> offeredIndexOf(const QString &key) const;
    QString nameOf(const QString &key) const;
    ComparePane *makePane(const QString &key, QWebEngineView *view);
    QWebEnginePage *keptPageFor(const QString &key);
    void placePanes();
    void describePanes();
    void rememberPanes();
    void followShownPage(const QString &key);
    void followFocus(QWidget *now);
    void choose(ComparePane *pane, const QString &key);
    void close(ComparePane *pane);
    void updateProgress();
    QCoro::Task<> sendToAll(QString text, QStringList keys);
    ComparePane *browserPane() const;
    void applyThemeTo(QWebEngineView *view);
    void applyThemeToPanes();

    Inputs m_in;
    QList<ComposerRule> m_rules;
    QSplitter *m_splitter;
    PromptBar *m_promptBar;
    QList<ComparePane *> m_panes;
    QList<int> m_sizes;
    bool m_delivering = false;
    QHash<QString, QElapsedTimer> m_sentAt;
    QTimer m_progressTimer;
    QMetaObject::Connection m_focusWatch;
    std::optional<QString> m_appTheme;
};
