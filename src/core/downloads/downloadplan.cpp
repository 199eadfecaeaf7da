/*
 * Chooses the folder, file name and list entry of a download. Retries and "Save As" choices wait
 * in tables keyed by address until `place` takes them out, so `needsPageGate`, which looks at the
 * same tables, has to be asked before `place`. The id that `place` returns goes to `followed`, and
 * that is what lets `resumed` find the entry again by the engine's id.
 */
#include "downloads/downloadplan.h"

#include "downloads/downloadfolder.h"
#include "downloads/downloadlistmodel.h"
#include "downloads/downloadname.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

DownloadPlan::DownloadPlan(DownloadListModel &list, AppFolders folders)
    : m_list(list)
    , m_folders(std::move(folders))
{}

QString DownloadPlan::folder() const
{
    return downloadFolder(m_folders);
}

bool DownloadPlan::isTaken(const QString &folder, const QString &name) const
{
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        return true;
    // A running download holds its name before its file exists under it.
    return std::any_of(m_list.items().cbegin(), m_list.items().cend(), [&](const DownloadItem &item) {
        return item.state == DownloadItem::State::running && item.folder == folder && item.fileName == name;
    });
}

std::optional<DownloadPlan::Placement> DownloadPlan::resumed(quint32 engineId) const
{
    const int id = m_engineIds.value(engineId);
    const DownloadItem *item = m_list.item(id);
    if (!item || item->state != DownloadItem::State::running)
        return std::nullopt;
    return Placement{id, item->folder, item->fileName};
}

bool DownloadPlan::needsPageGate(const Offer &offer) const
{
    const bool askedForHere = m_savePaths.contains(offer.url) || m_retries.contains(offer.url);
    return !askedForHere && !offer.isSavePage;
}

std::optional<DownloadPlan::Placement> DownloadPlan::place(const Offer &offer)
{
    QString target = folder();
    QString name;
    // Taken out, so the choice serves one download. A chosen path is used as it is, without the
    // check for taken names.
    if (const QString chosen = m_savePaths.take(offer.url); !chosen.isEmpty()) {
        const QFileInfo info(chosen);
        target = info.absolutePath();
        name = info.fileName();
    } else {
        name = DownloadName::uniqueFileName(
            DownloadName::safeFileName(offer.suggestedName),
            [&](const QString &candidate) { return isTaken(target, candidate); });
    }
    if (target.isEmpty())
        return std::nullopt;

    // The old entry is restarted only when folder and name come out the same. If report.pdf still
    // exists in the folder, the retry gets another name, and a new entry replaces the old one.
    int id = m_retries.take(offer.url);
    const DownloadItem *earlier = m_list.item(id);
    if (earlier && earlier->folder == target && earlier->fileName == name) {
        m_list.restart(id);
    } else {
        if (earlier)
            m_list.remove(id);
        DownloadItem item;
        item.fileName = name;
        item.folder = target;
        item.url = offer.url;
        item.account = offer.account;
        id = m_list.add(item);
    }
    return Placement{id, target, name};
}

void DownloadPlan::followed(int id, quint32 engineId)
{
    m_engineIds.insert(engineId, id);
}

std::optional<DownloadPlan::RetryRequest> DownloadPlan::retry(int id)
{
    const DownloadItem *item = m_list.item(id);
    if (!item || item->state == DownloadItem::State::running || item->url.isEmpty())
        return std::nullopt;
    // Keyed by address: retrying a second entry with the same address before the download arrives
    // replaces the first.
    m_retries.insert(item->url, id);
    return RetryRequest{item->url, item->fileName};
}

void DownloadPlan::saveNextAs(const QUrl &url, const QString &path)
{
    m_savePaths.insert(url, path);
}
