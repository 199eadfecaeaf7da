/*
 * Ties a folder of conversation files to its index: it saves, reads and trashes files, and answers
 * searches. The index is opened on first use, and the folder is scanned before the first save,
 * search or list of services. After that a file watcher starts a delayed rescan when something
 * changes in the folder. `changed` tells listeners to ask again.
 */
#include "library/conversationlibrary.h"

#include "downloads/downloadname.h"
#include "platform/appfolders.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Changes outside the program come in bursts (an editor writes, renames, touches): one
// rescan after they settle.
constexpr int rescanDelayMs = 300;

} // namespace

ConversationLibrary::ConversationLibrary(QString folder, QString indexPath, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_indexPath(std::move(indexPath))
{
    m_rescanSoon.setSingleShot(true);
    m_rescanSoon.setInterval(rescanDelayMs);
    connect(&m_rescanSoon, &QTimer::timeout, this, &ConversationLibrary::rescan);
    // Starting a running timer begins its wait anew. With events at 0, 100 and 250 ms, the rescan
    // comes at 550 ms.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_rescanSoon, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_rescanSoon, qOverload<>(&QTimer::start));
}

ConversationLibrary::~ConversationLibrary() = default;

ConversationIndex &ConversationLibrary::index()
{
    // Opening checks the whole database, so the cost is put off until the index is needed.
    if (!m_index)
        m_index = std::make_unique<ConversationIndex>(m_indexPath);
    return *m_index;
}

QString ConversationLibrary::defaultFolder(const AppFolders &folders)
{
    if (folders.applicationSupport.isEmpty())
        return {};
    return QDir(folders.applicationSupport).filePath(QStringLiteral("Nimbrel/Conversations"));
}

QString ConversationLibrary::indexPathIn(const AppFolders &folders)
{
    return QDir(folders.nimbrelData()).filePath(QStringLiteral("Library/index.sqlite"));
}

void ConversationLibrary::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    rescan();
}

void ConversationLibrary::watchFolder()
{
    // Qt warns when asked to remove an empty list of paths.
    if (const QStringList watched = m_watcher.directories() + m_watcher.files(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    if (QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
}

void ConversationLibrary::rescan()
{
    // This scan covers what a waiting timer would have scanned for.
    m_rescanSoon.stop();
    m_scanned = true;
    // Watched before the folder is read, so a change during the scan leads to another one.
    watchFolder();
    const auto result = index().rescan(m_folder);
    // A failed scan is announced as well, since the index may have been emptied by then.
    if (!result || *result != ConversationIndex::RescanResult())
        emit changed();
}

void ConversationLibrary::ensureScanned()
{
    if (!m_scanned)
        rescan();
}

std::optional<QString> ConversationLibrary::save(const SavedConversation &conversation)
{
    ensureScanned();
    if (m_folder.isEmpty() || !makeFolder(m_folder))
        return std::nullopt;
    const QDir folder(m_folder);
    QString path;
    // A page saved before is written to its old file again, provided that file still exists
    // directly in the current folder. Files without an address all share the empty one, so an
    // empty address must not count as a match.
    if (const auto earlier = index().fileFor(conversation.address); earlier && !conversation.address.isEmpty()
                                                                    && QFileInfo(*earlier).dir() == folder
                                                                    && QFileInfo::exists(*earlier))
        path = *earlier;
    else
        path = folder.filePath(
            DownloadName::uniqueFileName(conversationFileName(conversation),
                                         [&folder](const QString &name) { return folder.exists(name); }));
    if (!writeFileAtomically(path, conversation.toFile()))
        return std::nullopt;
    // Had the index failed here, the file stays saved and the next rescan reads it.
    index().update(path);
    // The first file of a new folder: now there is something to watch.
    if (m_watcher.directories().isEmpty())
        watchFolder();
    emit changed();
    return path;
}

bool ConversationLibrary::moveToTrash(const QString &path)
{
    // A failed move still counts as done when the file no longer exists, so that its entry leaves
    // the index.
    if (!QFile::moveToTrash(path) && QFileInfo::exists(path))
        return false;
    index().forget(path);
    emit changed();
    return true;
}

std::optional<SavedConversation> ConversationLibrary::read(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SavedConversation::fromFile(file.readAll(), QFileInfo(path).completeBaseName());
}

QList<LibraryHit> ConversationLibrary::search(const LibraryQuery &query)
{
    // Without this, the first search would see the index as the last run left it.
    ensureScanned();
    return index().search(query);
}

QStringList ConversationLibrary::services()
{
    ensureScanned();
    return index().services();
}
