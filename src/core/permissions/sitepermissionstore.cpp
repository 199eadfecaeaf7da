/*
 * Keeps the remembered answers as one sorted list and mirrors it to a JSON file. Nothing is read
 * until `loaded` is first called; looking up, remembering and forgetting all reach the list
 * through it. After a change `store` writes the whole list and emits `decisionsChanged`.
 * `writeFile` uses `m_decisions` directly, so the list must exist before it runs.
 */
#include "permissions/sitepermissionstore.h"

#include "permissions/permissionrules.h"

#include "platform/appfolders.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString decisionsKey = QStringLiteral("decisions");
const QString originKey = QStringLiteral("origin");
const QString permissionKeyName = QStringLiteral("permission");
const QString decisionKey = QStringLiteral("decision");
const QString allowWord = QStringLiteral("allow");
const QString denyWord = QStringLiteral("deny");

bool comesBefore(const SitePermissionDecision &a, const SitePermissionDecision &b)
{
    if (a.origin != b.origin)
        return a.origin < b.origin;
    // The enumerator's position decides, so reordering the enum changes the order of the list but
    // not the meaning of the file, which holds words.
    return int(a.permission) < int(b.permission);
}

// Keeps the list sorted and free of duplicates: `decision` replaces an entry for the same
// origin and permission.
void put(QList<SitePermissionDecision> &list, const SitePermissionDecision &decision)
{
    // `lower_bound` relies on the list already being sorted by `comesBefore`. With microphone and
    // location stored for an origin, camera goes in between them; a second camera decision
    // overwrites the first.
    auto at = std::lower_bound(list.begin(), list.end(), decision, comesBefore);
    if (at != list.end() && at->origin == decision.origin && at->permission == decision.permission)
        *at = decision;
    else
        list.insert(at, decision);
}

} // namespace

QList<SitePermissionDecision> parseSitePermissions(const QByteArray &json)
{
    QList<SitePermissionDecision> list;
    // Broken JSON, or a member that is missing or of the wrong type, ends up as an empty array
    // here, so the result is an empty list rather than an error.
    const QJsonArray entries = QJsonDocument::fromJson(json).object().value(decisionsKey).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        const QString origin = object.value(originKey).toString();
        const auto permission = permissionFromKey(object.value(permissionKeyName).toString());
        const QString word = object.value(decisionKey).toString();
        if (origin.isEmpty() || !permission || (word != allowWord && word != denyWord))
            continue;
        put(list, {origin, *permission, word == allowWord});
    }
    return list;
}

QByteArray sitePermissionsJson(const QList<SitePermissionDecision> &decisions)
{
    QJsonArray entries;
    for (const SitePermissionDecision &d : decisions) {
        entries.append(QJsonObject{{originKey, d.origin},
                                   {permissionKeyName, permissionKey(d.permission)},
                                   {decisionKey, d.allowed ? allowWord : denyWord}});
    }
    return QJsonDocument(QJsonObject{{decisionsKey, entries}}).toJson(QJsonDocument::Indented);
}

SitePermissionStore::SitePermissionStore(QString file, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
{}

QList<SitePermissionDecision> &SitePermissionStore::loaded() const
{
    if (!m_decisions) {
        // Set before reading, so a file that yields nothing also counts as loaded and is not tried
        // again on each lookup. The clean-up below calls `writeFile` and not `store`, which keeps
        // a mere first read from emitting `decisionsChanged`.
        m_decisions.emplace();
        if (const auto stored = readProfileFile(m_file))
            *m_decisions = parseSitePermissions(*stored);
        // An earlier version kept screen-sharing grants; they must not outlive this start.
        if (m_decisions->removeIf(
                [](const SitePermissionDecision &d) { return !isRememberable(d.permission); })
            > 0)
            writeFile();
    }
    return *m_decisions;
}

const QList<SitePermissionDecision> &SitePermissionStore::decisions() const
{
    return loaded();
}

QString SitePermissionStore::fileIn(const AppFolders &folders)
{
    const QString data = folders.nimbrelData();
    // An empty path must not reach `QDir`, which would take it for the current folder.
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("permissions.json"));
}

std::optional<bool> SitePermissionStore::decision(const QString &origin, SitePermission permission) const
{
    for (const SitePermissionDecision &d : loaded()) {
        if (d.origin == origin && d.permission == permission)
            return d.allowed;
    }
    return std::nullopt;
}

void SitePermissionStore::remember(const QString &origin, SitePermission permission, bool allowed)
{
    // An empty optional equals neither true nor false, so a first answer goes through, while
    // repeating the stored one causes no write and no signal.
    if (!isRememberable(permission) || decision(origin, permission) == allowed)
        return;
    put(loaded(), {origin, permission, allowed});
    store();
}

void SitePermissionStore::forget(const QString &origin, SitePermission permission)
{
    const auto removed = loaded().removeIf(
        [&](const SitePermissionDecision &d) { return d.origin == origin && d.permission == permission; });
    if (removed > 0)
        store();
}

void SitePermissionStore::writeFile() const
{
    if (!m_file.isEmpty() && makeFolder(QFileInfo(m_file).absolutePath()))
        writeFileAtomically(m_file, sitePermissionsJson(*m_decisions));
}

void SitePermissionStore::store()
{
    loaded();
    writeFile();
    emit decisionsChanged();
}
