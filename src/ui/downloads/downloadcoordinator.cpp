/*
 * Takes the downloads a web profile offers, has DownloadPlan choose where each goes, and copies
 * their progress into the list model. A request passes through onDownloadRequested, then follow,
 * which wires its signals, and ends in settle, which unhooks it and records the outcome.
 * m_requests ties a list entry's id to its engine request from follow until settle removes it, and
 * cancel works through it. A retry starts a new engine download that comes back in through
 * onDownloadRequested like any other.
 */
#include "downloads/downloadcoordinator.h"

#include "downloads/downloadfailure.h"
#include "downloads/downloadlistmodel.h"
#include "platform/filemanager.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Counts from the first call, which itself returns about 0, so a single value means nothing and
// only the difference between two does. Unlike the time of day, it does not jump when the system
// clock is set.
qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

DownloadCoordinator::DownloadCoordinator(QWebEngineProfile &profile, DownloadListModel &list,
                                         AppFolders folders, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_plan(list, std::move(folders))
{
    watch(profile);
}

void DownloadCoordinator::watch(QWebEngineProfile &profile)
{
    // The engine's own default would be the user's real Downloads folder even in a trial run.
    if (const QString target = folder(); !target.isEmpty())
        profile.setDownloadPath(target);
    // The signal does not say which profile sent it, so the lambda adds it. Holding a reference is
    // sound because the connection ends when the profile is destroyed.
    connect(&profile, &QWebEngineProfile::downloadRequested, this,
            [this, &profile](QWebEngineDownloadRequest *request) { onDownloadRequested(request, profile); });
}

QString DownloadCoordinator::folder() const
{
    return m_plan.folder();
}

void DownloadCoordinator::onDownloadRequested(QWebEngineDownloadRequest *request,
                                              const QWebEngineProfile &profile)
{
    // A request that has already been accepted or cancelled is past the point where its target can
    // be chosen.
    if (request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    const DownloadPlan::Offer offer{
        .engineId = request->id(),
        .url = request->url(),
        .suggestedName = request->suggestedFileName().isEmpty() ? request->downloadFileName()
                                                                : request->suggestedFileName(),
        .isSavePage = request->isSavePageDownload(),
        .account = m_accountOf ? m_accountOf(&profile) : QString(),
    };
    // A placement already known for this engine id is used as it is, skipping both the gate and a
    // new choice of name.
    std::optional<DownloadPlan::Placement> placement = m_plan.resumed(offer.engineId);
    if (!placement) {
        // The plan decides first whether the gate applies; with no gate set the download goes on.
        // A refusal comes before place(), so the plan places nothing for it.
        if (m_plan.needsPageGate(offer) && m_gate && !m_gate(*request)) {
            request->cancel();
            return;
        }
        placement = m_plan.place(offer);
    }
    if (!placement) {
        request->cancel();
        return;
    }
    // The engine takes a new folder and name only before accept(). follow() also comes first, so
    // that a state change set off by accepting is already listened to.
    request->setDownloadDirectory(placement->folder);
    request->setDownloadFileName(placement->fileName);
    follow(placement->id, request);
    request->accept();
}

void DownloadCoordinator::follow(int id, QWebEngineDownloadRequest *request)
{
    // An entry can get a second request. Left connected, the earlier one could still report
    // progress on the entry, or settle it and drop the new request from m_requests.
    if (QWebEngineDownloadRequest *earlier = m_requests.value(id); earlier && earlier != request)
        disconnect(earlier, nullptr, this, nullptr);
    m_requests.insert(id, request);
    m_plan.followed(id, request->id());
    // The raw pointer is enough here: the lambda runs on this request's own signals, so it cannot
    // outlive it. A change of the total size counts as progress too, as it alters the fraction.
    const auto progress = [this, id, request] {
        m_list.setProgress(id, request->receivedBytes(), request->totalBytes(), monotonicMs());
    };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id, request] { settle(id, request); });
}

// Records the end of a download in the list. It runs on each state change and returns while the
// request is still waiting or in progress.
void DownloadCoordinator::settle(int id, QWebEngineDownloadRequest *request)
{
    const auto state = request->state();
    if (state == QWebEngineDownloadRequest::DownloadRequested
        || state == QWebEngineDownloadRequest::DownloadInProgress)
        return;
    // Disconnected before anything else, so that the cancel() in the interrupted case cannot lead
    // back here and turn a failed entry into a cancelled one.
    disconnect(request, nullptr, this, nullptr);
    m_requests.remove(id);
    // The engine writes to a part file beside the target and renames it only once it is
    // complete, so nothing here removes the target: before that it may be a file the user
    // chose to replace, and it stays until the new one is whole.
    switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        // The last byte counts are set before the entry is marked finished, so it does not keep
        // the numbers of an earlier progress signal.
        m_list.setProgress(id, request->receivedBytes(), request->totalBytes(), monotonicMs());
        m_list.setFinished(id);
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        m_plan.takeCancelled(id);
        m_list.setCancelled(id);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        // An interruption can also follow the user's own cancel; the plan's answer lets the text
        // take that into account.
        m_list.setFailed(id, downloadFailureText(int(request->interruptReason()), m_plan.takeCancelled(id)));
        // The engine would keep the part for a resume that nothing here asks for; a retry
        // starts over. Cancelling makes it delete the part.
        request->cancel();
        break;
    default: break;
    }
}

// Goes by the live requests, since a list entry does not know its page. A pointer whose request
// has been destroyed is null and is passed over.
bool DownloadCoordinator::hasRunningDownload(const QWebEnginePage *page) const
{
    for (const QPointer<QWebEngineDownloadRequest> &request : m_requests) {
        if (request && !request->isFinished() && request->page() == page)
            return true;
    }
    return false;
}

bool DownloadCoordinator::hasRunningDownloads() const
{
    return std::any_of(m_list.items().cbegin(), m_list.items().cend(),
                       [](const DownloadItem &item) { return item.state == DownloadItem::State::running; });
}

// The plan is told before the engine, because cancel() may change the state at once and settle()
// then asks the plan about it. An id with no live request does nothing.
void DownloadCoordinator::cancel(int id)
{
    if (QPointer<QWebEngineDownloadRequest> request = m_requests.value(id)) {
        m_plan.cancelling(id);
        request->cancel();
    }
}

// The new download is offered through the page's profile, so that profile must be one given to
// watch(). Without a page, or when the plan has nothing to repeat, nothing happens.
void DownloadCoordinator::retry(int id, QWebEnginePage *page)
{
    if (!page)
        return;
    if (const auto again = m_plan.retry(id))
        page->download(again->url, again->fileName);
}

void DownloadCoordinator::open(int id) const
{
    if (const DownloadItem *item = m_list.item(id); item && item->state == DownloadItem::State::finished)
        QDesktopServices::openUrl(QUrl::fromLocalFile(item->path()));
}

void DownloadCoordinator::showInFolder(int id) const
{
    const DownloadItem *item = m_list.item(id);
    if (!item)
        return;
    // Copied out of the entry, so the fallback below does not hold a pointer into the list. An
    // unfinished entry, or one whose file has since gone, gets its folder opened instead.
    const QUrl folderAddress = QUrl::fromLocalFile(item->folder);
    if (item->state != DownloadItem::State::finished || !QFileInfo::exists(item->path())) {
        QDesktopServices::openUrl(folderAddress);
        return;
    }
    // Where no file manager selects it, the folder opens as any other address.
    FileManager::showFile(item->path(), [folderAddress] { QDesktopServices::openUrl(folderAddress); });
}

void DownloadCoordinator::saveNextAs(const QUrl &url, const QString &path)
{
    m_plan.saveNextAs(url, path);
}
