/*
 * Keeps a searchable copy of a folder's conversation files in SQLite. `files` holds one row per
 * path with its stamp and details, `texts` holds the title and body, and the two are joined by
 * `files.id` being the rowid in `texts`. Changes run through `inTransaction`, and the helpers
 * ending in InTransaction rely on their caller having started it. All methods reach the database
 * by the connection name, so they share one connection and see each other's uncommitted changes.
 * Opening checks the database, and one that fails is deleted and made again, to be filled by the
 * next `rescan`.
 */
#include "library/conversationindex.h"

#include "library/savedconversation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace {

Q_LOGGING_CATEGORY(indexLog, "nimbrel.library")

// Raised whenever the tables change shape; a database of another version is built anew.
constexpr int schemaVersion = 1;
constexpr int snippetWords = 16;
constexpr int leadLength = 240;
constexpr int bulkChange = 500;

QString nextConnectionName()
{
    // Qt keeps connections by name, and adding a second under the same name replaces the first, so
    // each index needs its own.
    static std::atomic<int> serial{0};
    return QStringLiteral("nimbrel-library-%1").arg(serial++);
}

QString absoluteFolder(const QString &folder)
{
    // `rescan` compares this text with the stored folder. Cleaned, "/a/x/../b" and "/a/b" are the
    // same, and the index is not emptied for a different spelling.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// A prepared statement with its values bound in order; false (logged) when it fails.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    if (!query.prepare(sql)) {
        qCWarning(indexLog) << "index statement not prepared:" << query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qCWarning(indexLog) << "index statement failed:" << query.lastError().text();
        return false;
    }
    return true;
}

// The columns are NOT NULL; a null text (a missing service) is stored as an empty one.
QString text(const QString &value)
{
    return value.isNull() ? QLatin1String("") : value;
}

QString leadOf(const QString &markdown)
{
    // Cut to 480 characters first, so that a long conversation is not simplified as a whole. Runs
    // of white space then shrink, so the result can be shorter than 240.
    return markdown.left(leadLength * 2).simplified().left(leadLength);
}

} // namespace

ConversationIndex::ConversationIndex(QString databasePath)
    : m_databasePath(std::move(databasePath))
    , m_connection(nextConnectionName())
{
    openOrRebuild();
}

ConversationIndex::~ConversationIndex()
{
    {
        // The handle lives in its own block: Qt wants no copy of the connection left when
        // `removeDatabase` runs.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ConversationIndex::open()
{
    // SQLite creates the database file but not the folders above it.
    QDir().mkpath(QFileInfo(m_databasePath).absolutePath());
    // After `discardDatabase` the connection is closed but still registered, so it is taken up
    // again, not added anew.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_databasePath);
    if (!db.open()) {
        qCWarning(indexLog) << "index not opened:" << db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // Write-ahead logging: a commit is one append, and a process killed at any point leaves
    // the last committed state.
    if (!run(query, QStringLiteral("PRAGMA journal_mode=WAL"))
        || !run(query, QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    // A query reads the posting lists of every match to rank them: read through the memory
    // map, with a page cache large enough to keep a common word's lists between keystrokes.
    run(query, QStringLiteral("PRAGMA mmap_size=268435456"));
    // A negative size is in KiB, so this is 32 MiB. Both of these settings only affect speed, and
    // a failure to set them does not stop the opening.
    run(query, QStringLiteral("PRAGMA cache_size=-32768"));
    // A sound database answers with the single row "ok"; otherwise the rows describe the damage.
    if (!run(query, QStringLiteral("PRAGMA quick_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok")) {
        qCWarning(indexLog) << "index damaged";
        return false;
    }
    if (!run(query, QStringLiteral("PRAGMA user_version")) || !query.next())
        return false;
    const int version = query.value(0).toInt();
    // SQLite reports version 0 for a database that never had one set, which is how a new, empty
    // file is recognised.
    if (version == 0)
        return createSchema();
    // Returning false makes `openOrRebuild` delete the file, so an older or newer layout is never
    // migrated.
    if (version != schemaVersion)
        return false;
    // Tables that are there but unreadable (a damaged FTS structure) count as damage too.
    return run(query, QStringLiteral("SELECT count(*) FROM files"))
           && run(query, QStringLiteral("SELECT rowid FROM texts WHERE texts MATCH 'x' LIMIT 1"));
}

bool ConversationIndex::createSchema()
{
    // The version is written last and in the same transaction as the tables. If a step fails, the
    // rollback leaves version 0 and no half-made schema.
    return inTransaction([](QSqlQuery &query) {
        return run(query,
                   QStringLiteral("CREATE TABLE files (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
                                  "modified INTEGER NOT NULL, size INTEGER NOT NULL, title TEXT NOT NULL, "
                                  "service TEXT NOT NULL, address TEXT NOT NULL, time INTEGER NOT NULL)"))
               && run(query, QStringLiteral("CREATE INDEX files_address ON files(address)"))
               && run(query, QStringLiteral("CREATE INDEX files_time ON files(time)"))
               && run(query, QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"))
               // Prefix indexes for the two- and three-letter starts of words typed so far.
               && run(query, QStringLiteral("CREATE VIRTUAL TABLE texts USING fts5(title, body, "
                                            "tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3')"))
               // A word in the title weighs as much as five in the body.
               && run(query,
                      QStringLiteral("INSERT INTO texts(texts, rank) VALUES('rank', 'bm25(5.0, 1.0)')"))
               && run(query, QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    });
}

void ConversationIndex::discardDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    // The companion files go with the main one: a write-ahead log left behind belongs to the old
    // database and must not meet the new one.
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(m_databasePath + suffix);
}

bool ConversationIndex::openOrRebuild()
{
    // One new attempt is made. If that fails as well, the object still exists, but its queries
    // fail and give empty results.
    if (open())
        return true;
    // Nothing in it is worth keeping: the files hold everything, and the next rescan reads
    // them all again.
    ++m_rebuilds;
    discardDatabase();
    return open();
}

template<typename Change>
bool ConversationIndex::inTransaction(Change change)
{
    // Not to be nested: SQLite refuses to begin a transaction inside another on the same
    // connection. When `change` returns false or the commit fails, everything done since the start
    // is rolled back.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen() || !db.transaction())
        return false;
    QSqlQuery query(db);
    if (change(query) && db.commit())
        return true;
    db.rollback();
    return false;
}

QHash<QString, ConversationIndex::Stamp> ConversationIndex::indexedStamps() const
{
    QHash<QString, Stamp> stamps;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!run(query, QStringLiteral("SELECT path, modified, size FROM files")))
        return stamps;
    while (query.next())
        stamps.insert(query.value(0).toString(), {query.value(1).toLongLong(), query.value(2).toLongLong()});
    return stamps;
}

std::optional<ConversationIndex::RescanResult> ConversationIndex::rescan(const QString &folder)
{
    const QString wanted = absoluteFolder(folder);
    // Kept as a lambda because it may run twice. Each run starts with fresh counts, so a failed
    // first run adds nothing to the second.
    const auto attempt = [this, &wanted]() -> std::optional<RescanResult> {
        RescanResult result;
        const bool done = inTransaction([&](QSqlQuery &query) {
            if (!run(query, QStringLiteral("SELECT value FROM meta WHERE key = 'folder'")))
                return false;
            // A new database has no folder row yet and takes this path as well, where the deletes
            // simply find nothing.
            if (!query.next() || query.value(0).toString() != wanted) {
                if (!run(query, QStringLiteral("DELETE FROM files"))
                    || !run(query, QStringLiteral("DELETE FROM texts"))
                    || !run(query,
                            QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('folder', ?)"),
                            {wanted}))
                    return false;
            }
            // Read on the same connection, so it already sees the deletes above. Files found on
            // disk are struck off this table, and what is left at the end has gone from the
            // folder.
            QHash<QString, Stamp> indexed = indexedStamps();
            const QFileInfoList files = QDir(wanted).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
            for (const QFileInfo &file : files) {
                if (!isConversationFileName(file.fileName()))
                    continue;
                const QString path = file.absoluteFilePath();
                const auto known = indexed.constFind(path);
                const Stamp now{file.lastModified().toMSecsSinceEpoch(), file.size()};
                // Both values must match for the file to be skipped without being opened. A file
                // that grew from 1200 to 1250 bytes is read again whatever its time says.
                if (known != indexed.constEnd() && known->modified == now.modified
                    && known->size == now.size) {
                    indexed.remove(path);
                    continue;
                }
                (known == indexed.constEnd() ? result.added : result.changed) += 1;
                // Must come after `known` was used for the counts: removing from the hash
                // invalidates the iterator.
                indexed.remove(path);
                if (!indexFileInTransaction(path))
                    return false;
            }
            // These paths were indexed, but the listing no longer has them: deleted, renamed, or
            // no longer readable.
            for (auto gone = indexed.constBegin(); gone != indexed.constEnd(); ++gone) {
                ++result.removed;
                if (!forgetInTransaction(gone.key()))
                    return false;
            }
            return true;
        });
        // Runs after the commit, and its failure is only logged, so it cannot undo the rescan.
        // With 300 added and 201 changed the sum is 501 and the merge runs; at exactly 500 it does
        // not.
        if (done && result.added + result.changed > bulkChange) {
            // After many at once the text index is in many small pieces; merged, a query reads
            // one list per word instead of one per piece.
            QSqlQuery merge(QSqlDatabase::database(m_connection, false));
            run(merge, QStringLiteral("INSERT INTO texts(texts) VALUES('optimize')"));
        }
        return done ? std::optional(result) : std::nullopt;
    };
    if (auto result = attempt())
        return result;
    // A database that fails while being read is damaged: built again from the files.
    ++m_rebuilds;
    discardDatabase();
    // The new database knows no folder, so the second attempt counts all conversation files as
    // added.
    if (!open())
        return std::nullopt;
    return attempt();
}

bool ConversationIndex::indexFileInTransaction(const QString &path)
{
    QFile file(path);
    const QFileInfo info(path);
    // A file that vanished or became unreadable since it was listed is dropped from the index.
    // That counts as success, so one such file does not roll back a whole rescan.
    if (!file.open(QIODevice::ReadOnly))
        return forgetInTransaction(path);
    const SavedConversation conversation = SavedConversation::fromFile(file.readAll(),
                                                                       info.completeBaseName());
    // A conversation without a valid time of its own is dated by the file's last change, so
    // sorting and the `since` filter still have a value.
    const qint64 time = conversation.time.isValid() ? conversation.time.toMSecsSinceEpoch()
                                                    : info.lastModified().toMSecsSinceEpoch();
    QString body = conversation.markdown;
    // The snippet's match marks are these two characters; none may come from the file.
    body.remove(LibraryHit::matchStart).remove(LibraryHit::matchEnd);
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The order matches the placeholders of both the UPDATE and the INSERT below. The path is last
    // because the UPDATE needs it in its WHERE clause; a new column has to go into all three
    // places.
    const QVariantList fields = {info.lastModified().toMSecsSinceEpoch(),
                                 info.size(),
                                 text(conversation.title),
                                 text(conversation.service),
                                 text(conversation.address.toString(QUrl::FullyEncoded)),
                                 time,
                                 path};
    if (!run(query, QStringLiteral("SELECT id FROM files WHERE path = ?"), {path}))
        return false;
    QVariant id;
    if (query.next()) {
        // A known path keeps its id. Its old text row is deleted, and the new one is inserted
        // under the same rowid, so the join still holds.
        id = query.value(0);
        if (!run(query,
                 QStringLiteral("UPDATE files SET modified = ?, size = ?, title = ?, service = ?, "
                                "address = ?, time = ? WHERE path = ?"),
                 fields)
            || !run(query, QStringLiteral("DELETE FROM texts WHERE rowid = ?"), {id}))
            return false;
    } else {
        if (!run(query,
                 QStringLiteral("INSERT INTO files(modified, size, title, service, address, time, path) "
                                "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                 fields))
            return false;
        // Read before the query object runs another statement; it becomes the rowid of the text.
        id = query.lastInsertId();
    }
    return run(query, QStringLiteral("INSERT INTO texts(rowid, title, body) VALUES(?, ?, ?)"),
               {id, text(conversation.title), text(body)});
}

bool ConversationIndex::forgetInTransaction(const QString &path)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The texts go first: their ids are looked up through the `files` row, which the second
    // statement deletes. For an unknown path both delete nothing and the result is still true.
    return run(query,
               QStringLiteral("DELETE FROM texts WHERE rowid IN (SELECT id FROM files WHERE path = ?)"),
               {path})
           && run(query, QStringLiteral("DELETE FROM files WHERE path = ?"), {path});
}

bool ConversationIndex::update(const QString &path)
{
    // `rescan` stores absolute paths; a relative one would not match its row, and the file would
    // be entered twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return inTransaction([&](QSqlQuery &) { return indexFileInTransaction(absolute); });
}

bool ConversationIndex::forget(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return inTransaction([&](QSqlQuery &) { return forgetInTransaction(absolute); });
}

QList<LibraryHit> ConversationIndex::search(const LibraryQuery &query) const
{
    QString filters;
    // Values are bound by position, so they are added in the order of the placeholders: match,
    // service, since, limit.
    QVariantList values;
    const std::optional<QString> match = fullTextQuery(query.text);
    if (match)
        values << *match;
    if (!query.service.isEmpty()) {
        // The leading space matters, as the filters are pasted straight behind "?" or "1". Without
        // words and with a service, the condition reads "WHERE 1 AND f.service = ?".
        filters += QStringLiteral(" AND f.service = ?");
        values << query.service;
    }
    if (query.since) {
        filters += QStringLiteral(" AND f.time >= ?");
        values << query.since->toMSecsSinceEpoch();
    }
    values << query.limit;

    // Most relevant first. Ordered by the rank alone, the text index hands the rows over in
    // that order, so the snippet is made only for the rows taken (ordering by anything more
    // would make one for every match first).
    const QString sql =
        match ? QStringLiteral("SELECT f.path, f.title, f.service, f.address, f.time, texts.rank, "
                               "snippet(texts, 1, char(2), char(3), '\u2026', %2) "
                               "FROM texts JOIN files f ON f.id = texts.rowid "
                               "WHERE texts MATCH ?%1 ORDER BY texts.rank LIMIT ?")
                    .arg(filters)
                    .arg(snippetWords)
              : QStringLiteral("SELECT f.path, f.title, f.service, f.address, f.time, 0, "
                               "substr(t.body, 1, %2) FROM files f JOIN texts t ON t.rowid = f.id "
                               "WHERE 1%1 ORDER BY f.time DESC LIMIT ?")
                    .arg(filters)
                    .arg(leadLength * 2);
    QSqlQuery rows(QSqlDatabase::database(m_connection, false));
    // Has to be set before the query runs. The rows are read once from front to back, so Qt need
    // not keep those already passed.
    rows.setForwardOnly(true);
    QList<std::pair<double, LibraryHit>> ranked;
    if (!run(rows, sql, values))
        return {};
    while (rows.next()) {
        LibraryHit hit;
        hit.path = rows.value(0).toString();
        hit.title = rows.value(1).toString();
        hit.service = rows.value(2).toString();
        hit.address = QUrl(rows.value(3).toString());
        hit.time = QDateTime::fromMSecsSinceEpoch(rows.value(4).toLongLong(), QTimeZone::utc());
        // Simplifying leaves the match marks in place, since characters 2 and 3 do not count as
        // white space.
        hit.snippet = rows.value(6).toString().simplified();
        // Found by the title alone (or no words asked): the start of the conversation stands for it.
        if (!hit.snippet.contains(LibraryHit::matchStart))
            hit.snippet = leadOf(hit.snippet);
        ranked.append({rows.value(5).toDouble(), hit});
    }
    // The newest first among equally relevant ones.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        // A smaller rank is the better match: -4.2 comes before -1.3. Without search words all
        // ranks are 0, so the time alone decides. LIMIT was applied before this, so only the rows
        // already chosen are reordered.
        return a.first != b.first ? a.first < b.first : a.second.time > b.second.time;
    });
    QList<LibraryHit> hits;
    for (const auto &[rank, hit] : std::as_const(ranked))
        hits << hit;
    return hits;
}

std::optional<QString> ConversationIndex::fileFor(const QUrl &address) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The address is encoded just as it was when stored; another form of the same URL would not
    // compare equal.
    if (!run(query, QStringLiteral("SELECT path FROM files WHERE address = ? ORDER BY time DESC LIMIT 1"),
             {address.toString(QUrl::FullyEncoded)})
        || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

QStringList ConversationIndex::services() const
{
    QStringList services;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Files without a service are stored with an empty text, which is not offered as a choice.
    if (run(query, QStringLiteral("SELECT DISTINCT service FROM files WHERE service != '' ORDER BY service")))
        while (query.next())
            services << query.value(0).toString();
    return services;
}

int ConversationIndex::count() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // A failed query also gives 0, so 0 does not prove that the library is empty.
    if (!run(query, QStringLiteral("SELECT count(*) FROM files")) || !query.next())
        return 0;
    return query.value(0).toInt();
}
