#include "downloads/downloadcoordinator.h"

#include "downloads/downloadfailure.h"
#include "downloads/downloadfolder.h"
#include "downloads/downloadlistmodel.h"
#include "downloads/downloadname.h"
#include "platform/filemanager.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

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
    , m_folders(std::move(folders))
{
    watch(profile);
}

void DownloadCoordinator::watch(QWebEngineProfile &profile)
{
    // The engine's own default would be the user's real Downloads folder even in a trial run.
    if (const QString target = folder(); !target.isEmpty())
        profile.setDownloadPath(target);
    connect(&profile, &QWebEngineProfile::downloadRequested, this,
            [this, &profile](QWebEngineDownloadRequest *request) { onDownloadRequested(request, profile); });
}

QString DownloadCoordinator::folder() const
{
    return downloadFolder(m_folders);
}

bool DownloadCoordinator::isTaken(const QString &folder, const QString &name) const
{
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        return true;
    // A running download holds its name before its file exists under it.
    return std::any_of(m_list.items().cbegin(), m_list.items().cend(), [&](const DownloadItem &item) {
        return item.state == DownloadItem::State::running && item.folder == folder && item.fileName == name;
    });
}

void DownloadCoordinator::onDownloadRequested(QWebEngineDownloadRequest *request,
                                              const QWebEngineProfile &profile)
{
    if (request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // The engine resumes a broken transfer on its own and asks again for the same download
    // (the same id, a new request object): it keeps its entry and its name.
    if (const int id = m_engineIds.value(request->id()); const DownloadItem *item = m_list.item(id)) {
        if (item->state == DownloadItem::State::running) {
            request->setDownloadDirectory(item->folder);
            request->setDownloadFileName(item->fileName);
            follow(id, request);
            request->accept();
            return;
        }
    }
    const bool askedForHere = m_savePaths.contains(request->url()) || m_retries.contains(request->url());
    if (!askedForHere && !request->isSavePageDownload() && m_gate && !m_gate(*request)) {
        request->cancel();
        return;
    }
    QString target = folder();
    QString name;
    if (const QString chosen = m_savePaths.take(request->url()); !chosen.isEmpty()) {
        const QFileInfo info(chosen);
        target = info.absolutePath();
        name = info.fileName();
    } else {
        const QString suggested = request->suggestedFileName().isEmpty() ? request->downloadFileName()
                                                                         : request->suggestedFileName();
        name = DownloadName::uniqueFileName(
            DownloadName::safeFileName(suggested),
            [&](const QString &candidate) { return isTaken(target, candidate); });
    }
    if (target.isEmpty()) {
        request->cancel();
        return;
    }
    request->setDownloadDirectory(target);
    request->setDownloadFileName(name);

    int id = m_retries.take(request->url());
    const DownloadItem *earlier = m_list.item(id);
    if (earlier && earlier->folder == target && earlier->fileName == name) {
        m_list.restart(id);
    } else {
        if (earlier)
            m_list.remove(id);
        DownloadItem item;
        item.fileName = name;
        item.folder = target;
        item.url = request->url();
        item.account = m_accountOf ? m_accountOf(&profile) : QString();
        id = m_list.add(item);
    }
    follow(id, request);
    request->accept();
}

void DownloadCoordinator::follow(int id, QWebEngineDownloadRequest *request)
{
    if (QWebEngineDownloadRequest *earlier = m_requests.value(id); earlier && earlier != request)
        disconnect(earlier, nullptr, this, nullptr);
    m_requests.insert(id, request);
    m_engineIds.insert(request->id(), id);
    const auto progress = [this, id, request] {
        m_list.setProgress(id, request->receivedBytes(), request->totalBytes(), monotonicMs());
    };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id, request] { settle(id, request); });
}

void DownloadCoordinator::settle(int id, QWebEngineDownloadRequest *request)
{
    const auto state = request->state();
    if (state == QWebEngineDownloadRequest::DownloadRequested
        || state == QWebEngineDownloadRequest::DownloadInProgress)
        return;
    disconnect(request, nullptr, this, nullptr);
    m_requests.remove(id);
    // The engine writes to a part file beside the target and renames it only once it is
    // complete, so nothing here removes the target: before that it may be a file the user
    // chose to replace, and it stays until the new one is whole.
    switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        m_list.setProgress(id, request->receivedBytes(), request->totalBytes(), monotonicMs());
        m_list.setFinished(id);
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        m_cancelled.remove(id);
        m_list.setCancelled(id);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        m_list.setFailed(id, downloadFailureText(int(request->interruptReason()), m_cancelled.remove(id)));
        // The engine would keep the part for a resume that nothing here asks for; a retry
        // starts over. Cancelling makes it delete the part.
        request->cancel();
        break;
    default: break;
    }
}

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

void DownloadCoordinator::cancel(int id)
{
    if (QPointer<QWebEngineDownloadRequest> request = m_requests.value(id)) {
        m_cancelled.insert(id);
        request->cancel();
    }
}

void DownloadCoordinator::retry(int id, QWebEnginePage *page)
{
    const DownloadItem *item = m_list.item(id);
    if (!item || !page || item->state == DownloadItem::State::running || item->url.isEmpty())
        return;
    m_retries.insert(item->url, id);
    page->download(item->url, item->fileName);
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
    m_savePaths.insert(url, path);
}
