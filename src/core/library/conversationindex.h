#pragma once

#include "library/librarysearch.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The full-text index of a library folder: an SQLite database with an FTS5 table, through
// Qt SQL. It is only an index: the Markdown files are the truth, `rescan` brings it in line
// with them, and a database that cannot be read is deleted and built again from the files.
// Every change is one transaction, so a crash leaves it as it was before or after a change.
class ConversationIndex
{
public:
    explicit ConversationIndex(QString databasePath);
    ~ConversationIndex();
    ConversationIndex(const ConversationIndex &) = delete;
    ConversationIndex &operator=(const ConversationIndex &) = delete;

    struct RescanResult
    {
        int added = 0;
        int changed = 0;
        int removed = 0;
        bool operator==(const RescanResult &) const = default;
    };

    // Reads the conversation files of `folder` that are new or changed since they were
    // indexed (by size and modification time) and forgets those that are gone. An index of
    // another folder is emptied first. None when the database cannot be written.
    std::optional<RescanResult> rescan(const QString &folder);
    // Indexes the file at `path` as it is now (or forgets it when it is gone).
    bool update(const QString &path);
    bool forget(const QString &path);

    QList<LibraryHit> search(const LibraryQuery &query) const;
    // The newest file saved from `address`, if the index knows one.
    std::optional<QString> fileFor(const QUrl &address) const;
    QStringList services() const;
    int count() const;

    QString databasePath() const { return m_databasePath; }
    // How many times the database was found unreadable and made anew since it was opened.
    int rebuilds() const { return m_rebuilds; }

private:
    struct Stamp
    {
        qint64 modified = 0;
        qint64 size = 0;
    };

    bool open();
    bool openOrRebuild();
    bool createSchema();
    void discardDatabase();
    bool indexFileInTransaction(const QString &path);
    bool forgetInTransaction(const QString &path);
    QHash<QString, Stamp> indexedStamps() const;
    template<typename Change>
    bool inTransaction(Change change);

    QString m_databasePath;
    QString m_connection;
    int m_rebuilds = 0;
};
