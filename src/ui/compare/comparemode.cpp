/*
 * Shows several services side by side in a splitter and sends one prompt to them in turn. One pane
 * holds the window's own browser view and the others hold plain web views, whose pages come from
 * the browser's KeptPageSet and outlive the view that shows them. The shown service is changed
 * through showService; when shownChanged reports the new key, followShownPage brings the panes
 * into line. Changes to the panes generally update m_panes first, then run placePanes,
 * describePanes and rememberPanes. Progress is worked out from m_sentAt, kept by service key, and
 * from the activity watcher.
 */
#include "compare/comparemode.h"

#include "background/pageactivitywatcher.h"
#include "browser/browserview.h"
#include "browser/keptpages.h"
#include "browser/injectedscripts.h"
#include "browser/keptpageset.h"
#include "browser/webviewcoordinator.h"
#include "compare/compareprogress.h"
#include "compare/comparepane.h"
#include "compare/promptbar.h"
#include "compare/promptdelivery.h"
#include "services/site.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

CompareMode::CompareMode(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_rules(packagedComposerRules())
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_promptBar(new PromptBar(this))
{
    setObjectName(QStringLiteral("compare"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_promptBar);
    hide();

    connect(&m_in.browser.keptPages(), &KeptPageSet::shownChanged, this, &CompareMode::followShownPage);
    // The handle is kept for the destructor: Qt would drop this connection by itself only in
    // ~QObject, which runs after ~QWidget has deleted the child panes.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { followFocus(now); });
    // Dragged widths go into m_sizes as well, so that a later placePanes puts them back instead of
    // older ones.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        m_sizes = m_splitter->sizes();
        rememberPanes();
    });
    connect(m_promptBar, &PromptBar::sendRequested, this,
            [this](const QString &text, const QStringList &keys) {
                // The task takes its own copies of text and keys, so it can outlast this signal.
                // Nothing is done with its completion here; sendToAll reports through
                // promptDelivered.
                QCoro::connect(sendToAll(text, keys), this, [] {});
            });
    connect(&m_in.activity, &PageActivityWatcher::busyChanged, this, &CompareMode::updateProgress);
    // A page that never starts answering is given up on after a while: checked now and then.
    m_progressTimer.setInterval(1000);
    // The timer is not started here: updateProgress starts it while a pane is waiting or busy and
    // stops it otherwise.
    connect(&m_progressTimer, &QTimer::timeout, this, &CompareMode::updateProgress);
}

CompareMode::~CompareMode()
{
    // The panes go after this object's members, and the focus moves as they go.
    disconnect(m_focusWatch);
}

// One key for each offered site, in the same order, so an index into this list is also an index
// into offeredSites() and the number that showService takes.
QStringList CompareMode::offeredKeys() const
{
    QStringList keys;
    for (const Site &site : m_in.offeredSites())
        keys.append(BrowserPageKey::forService(QUrl(site.url)));
    return keys;
}

// Turns indexOf's -1 into nullopt. With keys a, b, c, the key b gives 1 and an unknown key gives
// nullopt, so callers must test the result before using it as an index.
std::optional<int> CompareMode::offeredIndexOf(const QString &key) const
{
    const qsizetype index = offeredKeys().indexOf(key);
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

// Empty when the key is not among the offered services.
QString CompareMode::nameOf(const QString &key) const
{
    const auto index = offeredIndexOf(key);
    return index ? m_in.offeredSites().at(*index).service : QString();
}

bool CompareMode::canStart() const
{
    return offeredKeys().size() >= ComparePanes::minPanes;
}

// The pane with the focus is recognised by holding the browser view itself, not by its key; null
// when no pane holds it.
ComparePane *CompareMode::browserPane() const
{
    for (ComparePane *pane : m_panes) {
        if (pane->view() == &m_in.browser)
            return pane;
    }
    return nullptr;
}

ComparePane *CompareMode::paneOf(const QString &key) const
{
    for (ComparePane *pane : m_panes) {
        if (pane->key() == key)
            return pane;
    }
    return nullptr;
}

QWebEnginePage *CompareMode::keptPageFor(const QString &key)
{
    KeptPageSet &kept = m_in.browser.keptPages();
    // Asked before pageToShow, which may add the key to the set and so hide that the page is new.
    // Loading a page that was already kept would throw away what it shows.
    const bool fresh = !kept.contains(key);
    QWebEnginePage *page = kept.pageToShow(key);
    // A service not opened yet in this run starts at its address; a kept one is shown as it is.
    if (fresh) {
        if (const auto index = offeredIndexOf(key))
            page->load(QUrl(m_in.offeredSites().at(*index).url));
    }
    return page;
}

ComparePane *CompareMode::makePane(const QString &key, QWebEngineView *view)
{
    // Being a child of the splitter does not settle the pane's position; placePanes does that from
    // its index in m_panes.
    auto *pane = new ComparePane(m_splitter);
    pane->setService(key, nameOf(key), m_in.serviceIcon(key, nameOf(key)));
    pane->setView(view);
    // The colour scheme script acts on one document, so it has to run again after each load. The
    // browser view is left out here because its own coordinator themes it.
    if (view != &m_in.browser)
        connect(view, &QWebEngineView::loadFinished, this, [this, view] { applyThemeTo(view); });
    // The view is looked up at the time of the click, since close() can give a pane another view.
    connect(pane, &ComparePane::reloadRequested, this, [pane] {
        if (QWebEngineView *shown = pane->view())
            shown->reload();
    });
    connect(pane, &ComparePane::serviceChosen, this, [this, pane](const QString &key) { choose(pane, key); });
    connect(pane, &ComparePane::closeRequested, this, [this, pane] { close(pane); });
    connect(pane, &ComparePane::addRequested, this, &CompareMode::addPane);
    return pane;
}

void CompareMode::start()
{
    if (isActive())
        return;
    KeptPageSet &kept = m_in.browser.keptPages();
    const auto opened = panesToOpen(RememberedPanes(m_in.preferences).panes(), offeredKeys(),
                                    kept.shownKey());
    if (!opened)
        return;
    // The page already on show keeps the focus if its service is among the panes; otherwise the
    // first pane gets the browser view, and showService below moves that view to its service.
    const QString focused = opened->keys.contains(kept.shownKey()) ? kept.shownKey() : opened->keys.first();
    for (const QString &key : opened->keys) {
        if (key == focused) {
            m_panes.append(makePane(key, &m_in.browser));
            continue;
        }
        auto *view = new QWebEngineView;
        view->setPage(keptPageFor(key));
        m_panes.append(makePane(key, view));
    }
    m_sizes = opened->sizes;
    placePanes();
    describePanes();
    show();
    raise();
    // Done after the panes are in place, so that followShownPage finds the browser pane already
    // carrying this key and leaves the panes alone.
    if (focused != kept.shownKey()) {
        if (const auto index = offeredIndexOf(focused))
            m_in.showService(*index);
    }
    m_in.browser.setFocus(Qt::OtherFocusReason);
    emit activeChanged(true);
}

void CompareMode::stop()
{
    if (!isActive())
        return;
    // Must come first: it reads the keys and widths from panes that are taken apart below.
    rememberPanes();
    BrowserView &browser = m_in.browser;
    for (ComparePane *pane : std::as_const(m_panes)) {
        // A plain view lets its page go when it goes; the page stays in the kept set.
        if (pane->view() != &browser)
            delete pane->view();
    }
    m_in.browser.keptPages().setAlsoOnScreen({});
    // The browser view is handed back before the panes are deleted, because a Qt parent deletes
    // the children it still has.
    m_in.returnBrowser(browser);
    qDeleteAll(m_panes);
    m_panes.clear();
    m_sentAt.clear();
    m_progressTimer.stop();
    hide();
    browser.setFocus(Qt::OtherFocusReason);
    emit activeChanged(false);
}

// The panes in their order in the splitter, with their sizes, and the pages beside the shown one
// kept running.
void CompareMode::placePanes()
{
    // insertWidget moves a widget that is already in the splitter, so this also reorders existing
    // panes after a swap in m_panes.
    for (int index = 0; index < m_panes.size(); ++index)
        m_splitter->insertWidget(index, m_panes.at(index));
    // Widths are used only if there is one for each pane. Otherwise the panes get equal weights:
    // three panes get 1000 each, which the splitter scales to a third of its width.
    if (m_sizes.size() == m_panes.size())
        m_splitter->setSizes(m_sizes);
    else
        m_splitter->setSizes(QList<int>(m_panes.size(), 1000));
    QStringList beside;
    for (ComparePane *pane : std::as_const(m_panes)) {
        if (pane->view() != &m_in.browser)
            beside.append(pane->key());
    }
    m_in.browser.keptPages().setAlsoOnScreen(beside);
    applyThemeToPanes();
}

void CompareMode::applyTheme(const QString &appTheme)
{
    m_appTheme = appTheme;
    applyThemeToPanes();
}

void CompareMode::applyThemeToPanes()
{
    for (ComparePane *pane : std::as_const(m_panes)) {
        if (pane->view() != &m_in.browser)
            applyThemeTo(pane->view());
    }
}

void CompareMode::applyThemeTo(QWebEngineView *view)
{
    // The theme the window was last given, else the one the shown page has.
    if (const auto theme = m_appTheme ? m_appTheme : m_in.browser.coordinator().appliedAppTheme())
        view->page()->runJavaScript(colorSchemeScript(*theme), QWebEngineScript::ApplicationWorld);
}

void CompareMode::describePanes()
{
    QList<ComparePane::Choice> choices;
    const QList<Site> offered = m_in.offeredSites();
    for (const Site &site : offered)
        choices.append({BrowserPageKey::forService(QUrl(site.url)), site.service});
    QList<PromptBar::Target> targets;
    // Closing needs more than minPanes panes. Adding needs room below maxPanes and an offered
    // service left over: with three offered and three shown, it is off whatever the maximum.
    const bool canClose = m_panes.size() > ComparePanes::minPanes;
    const bool canAdd = m_panes.size() < ComparePanes::maxPanes && m_panes.size() < offered.size();
    for (ComparePane *pane : std::as_const(m_panes)) {
        pane->setChoices(choices, canClose, canAdd);
        targets.append({pane->key(), nameOf(pane->key())});
    }
    m_promptBar->setTargets(targets);
    updateProgress();
}

void CompareMode::rememberPanes()
{
    if (m_panes.isEmpty())
        return;
    ComparePanes panes;
    for (ComparePane *pane : std::as_const(m_panes))
        panes.keys.append(pane->key());
    const QList<int> sizes = m_splitter->sizes();
    // Widths are stored only when they match the panes one to one and none is zero; 600 and 0, for
    // example, are left out and only the keys are remembered.
    if (sizes.size() == panes.keys.size() && !sizes.contains(0))
        panes.sizes = sizes;
    RememberedPanes(m_in.preferences).remember(panes);
}

void CompareMode::followShownPage(const QString &key)
{
    ComparePane *focused = browserPane();
    if (!focused || focused->key() == key)
        return;
    if (!offeredIndexOf(key)) {
        // The registration page or a typed address: no service to compare.
        stop();
        return;
    }
    const QString before = focused->key();
    m_sizes = m_splitter->sizes();
    // With A in the browser pane on the left and B on the right, showing B swaps the panes and
    // then their services. A stays on the left and B on the right; what has moved is the browser
    // view.
    if (ComparePane *other = paneOf(key)) {
        // The browser view took that pane's page: the panes trade places and services, and the
        // other view takes the page the browser view showed.
        const qsizetype from = m_panes.indexOf(focused);
        const qsizetype to = m_panes.indexOf(other);
        m_panes.swapItemsAt(from, to);
        other->setService(before, nameOf(before), m_in.serviceIcon(before, nameOf(before)));
        other->view()->setPage(keptPageFor(before));
        // Progress belongs to the service, not to the pane, so it is exchanged along with the
        // services.
        const PaneProgress theirs = other->progress();
        other->setProgress(focused->progress(), false);
        focused->setProgress(theirs, false);
    } else {
        focused->setProgress(PaneProgress::idle, false);
    }
    focused->setService(key, nameOf(key), m_in.serviceIcon(key, nameOf(key)));
    const auto sentToKey = m_sentAt.take(key);
    const auto sentToBefore = m_sentAt.take(before);
    if (sentToKey.isValid())
        m_sentAt.insert(key, sentToKey);
    if (sentToBefore.isValid())
        m_sentAt.insert(before, sentToBefore);
    placePanes();
    describePanes();
    rememberPanes();
}

void CompareMode::followFocus(QWidget *now)
{
    // Delivering a prompt can move the focus between panes, which must not change the shown
    // service. Qt passes null when no widget has the focus, for instance when the application
    // loses it.
    if (!isActive() || m_delivering || !now)
        return;
    for (ComparePane *pane : std::as_const(m_panes)) {
        // Only a plain pane needs action: showing its service makes the browser view take its
        // page, and followShownPage then trades the two panes.
        if (pane->view() != &m_in.browser && pane->isAncestorOf(now)) {
            if (const auto index = offeredIndexOf(pane->key()))
                m_in.showService(*index);
            return;
        }
    }
}

void CompareMode::choose(ComparePane *pane, const QString &key)
{
    if (pane->view() == &m_in.browser) {
        // As chosen in the selector: the browser view shows it, and the pane follows.
        if (const auto index = offeredIndexOf(key))
            m_in.showService(*index);
        return;
    }
    // Each pane keeps its own view and service, so swapping positions is enough: the chosen
    // service appears where it was asked for, and no page changes view.
    if (ComparePane *other = paneOf(key); other && other->view() == &m_in.browser) {
        // The service of the pane with the focus: the two trade places.
        const qsizetype from = m_panes.indexOf(pane);
        const qsizetype to = m_panes.indexOf(other);
        m_sizes = m_splitter->sizes();
        m_panes.swapItemsAt(from, to);
        placePanes();
        rememberPanes();
        return;
    }
    m_sizes = m_splitter->sizes();
    if (ComparePane *other = paneOf(key)) {
        const QString mine = pane->key();
        other->setService(mine, nameOf(mine), m_in.serviceIcon(mine, nameOf(mine)));
        // Held before the next line gives this view the other pane's page, after which it could no
        // longer be read from here.
        QWebEnginePage *page = pane->view()->page();
        pane->view()->setPage(other->view()->page());
        other->view()->setPage(page);
    } else {
        pane->view()->setPage(keptPageFor(key));
    }
    pane->setService(key, nameOf(key), m_in.serviceIcon(key, nameOf(key)));
    pane->setProgress(PaneProgress::idle, false);
    placePanes();
    describePanes();
    rememberPanes();
}

void CompareMode::addPane()
{
    ComparePanes shown;
    for (ComparePane *pane : std::as_const(m_panes))
        shown.keys.append(pane->key());
    const ComparePanes more = withPaneAdded(shown, offeredKeys());
    // An unchanged count means that withPaneAdded found nothing to add; otherwise the new key is
    // read from the end of the list.
    if (more.keys.size() == shown.keys.size())
        return;
    auto *view = new QWebEngineView;
    view->setPage(keptPageFor(more.keys.constLast()));
    m_panes.append(makePane(more.keys.constLast(), view));
    // The old widths have no entry for the new pane; clearing them makes placePanes share the
    // width equally.
    m_sizes.clear();
    placePanes();
    describePanes();
    rememberPanes();
}

void CompareMode::close(ComparePane *pane)
{
    if (m_panes.size() <= ComparePanes::minPanes)
        return;
    const qsizetype index = m_panes.indexOf(pane);
    m_sizes = m_splitter->sizes();
    if (m_sizes.size() == m_panes.size())
        m_sizes.removeAt(index);
    // The browser view must survive its pane, so here it is the neighbour's plain view that gets
    // deleted. The neighbour is the pane to the left, or the one to the right when the first is
    // closed.
    if (pane->view() == &m_in.browser) {
        // The focus goes to the pane beside it, whose page the browser view then takes.
        ComparePane *next = m_panes.at(index == 0 ? 1 : index - 1);
        m_panes.removeAt(index);
        next->setProgress(PaneProgress::idle, false);
        const QString key = next->key();
        // The plain view of that pane goes; the browser view takes its place and its page.
        QWebEngineView *plain = next->view();
        next->setView(&m_in.browser);
        delete plain;
        pane->setView(nullptr);
        // Deferred because this runs from the pane's own closeRequested signal; deleting the
        // sender at once would pull it away while it is still emitting.
        pane->deleteLater();
        next->setService(key, nameOf(key), m_in.serviceIcon(key, nameOf(key)));
        placePanes();
        describePanes();
        rememberPanes();
        // Comes last: the neighbour already holds the browser view under this key, so
        // followShownPage has nothing to change when the page is reported as shown.
        if (const auto offered = offeredIndexOf(key))
            m_in.showService(*offered);
        return;
    }
    m_panes.removeAt(index);
    delete pane->view();
    pane->setView(nullptr);
    pane->deleteLater();
    placePanes();
    describePanes();
    rememberPanes();
}

// Works in two passes, since each pane is also told whether all answers have finished, which is
// known only once every pane's new progress has been collected. Panes with no entry in m_sentAt
// keep the progress they have.
void CompareMode::updateProgress()
{
    bool waiting = false;
    QList<PaneProgress> progress;
    for (ComparePane *pane : std::as_const(m_panes)) {
        PaneProgress now = pane->progress();
        if (QWebEngineView *view = pane->view(); view && m_sentAt.contains(pane->key()))
            now = progressAfter(now, m_in.activity.isBusy(view->page()),
                                m_sentAt.value(pane->key()).elapsed());
        waiting = waiting || now == PaneProgress::waiting || now == PaneProgress::busy;
        progress.append(now);
    }
    const bool allFinished = allAnswersFinished(progress);
    for (int index = 0; index < m_panes.size(); ++index)
        m_panes.at(index)->setProgress(progress.at(index), allFinished);
    // Starting a running QTimer restarts its interval, so the next check comes a full second after
    // the latest update.
    if (waiting)
        m_progressTimer.start();
    else
        m_progressTimer.stop();
}

// Delivers to one service after another. The parameters are taken by value because the coroutine
// goes on after its caller has returned, and a reference could dangle by then.
QCoro::Task<> CompareMode::sendToAll(QString text, QStringList keys)
{
    QPointer<CompareMode> self(this);
    m_delivering = true;
    m_promptBar->setSending(true);
    for (ComparePane *pane : std::as_const(m_panes)) {
        if (keys.contains(pane->key())) {
            pane->setProgress(PaneProgress::typing, false);
            // Without this, updateProgress would judge the pane by the time of the previous prompt
            // while the new one is still being typed.
            m_sentAt.remove(pane->key());
        }
    }
    // Goes by key rather than over m_panes, which may change during a wait. If comparing stops
    // midway, the remaining keys find no pane and are skipped, and the lines after the loop still
    // reset the sending state.
    for (const QString &key : keys) {
        ComparePane *pane = paneOf(key);
        if (!pane)
            continue;
        const auto outcome = co_await PromptDelivery::deliver(pane->view(), text, m_rules);
        // The widget may have been destroyed during the wait; no member can be touched then.
        if (!self)
            co_return;
        // Looked up again because the pane may have been closed, or its service moved to another
        // pane, while the prompt was being delivered.
        pane = paneOf(key);
        if (!pane)
            continue;
        if (outcome == PromptDelivery::Outcome::sent) {
            m_sentAt[key].start();
            pane->setProgress(PaneProgress::waiting, false);
        } else {
            // The person pastes it there.
            QGuiApplication::clipboard()->setText(text);
            pane->setProgress(PaneProgress::noComposer, false);
        }
    }
    m_delivering = false;
    m_promptBar->setSending(false);
    // Back in the bar for the next prompt; the pane with the focus stays the one it was.
    m_promptBar->field()->setFocus(Qt::OtherFocusReason);
    updateProgress();
    emit promptDelivered();
}
