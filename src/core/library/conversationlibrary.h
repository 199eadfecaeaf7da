#pragma once

#include "library/conversationindex.h"
#include "library/savedconversation.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

struct AppFolders;

// The user's library of saved conversations: a folder of Markdown files and the index over
// them. Saving writes the file first (atomically: a reader or a crash sees the old file or the
// new one) and then indexes it; the folder is rescanned when it changes outside the program.
class ConversationLibrary : public QObject
{
    Q_OBJECT

public:
    ConversationLibrary(QString folder, QString indexPath, QObject *parent = nullptr);
    ~ConversationLibrary() override;

    // $XDG_DATA_HOME/Nimbrel/Conversations: the folder while the settings name none.
    static QString defaultFolder(const AppFolders &folders);
    // Where the index of the user's library is kept: in the application's own data.
    static QString indexPathIn(const AppFolders &folders);

    QString folder() const { return m_folder; }
    // Another folder: the index is made for it, and it is watched instead.
    void setFolder(const QString &folder);
    // Brings the index in line with the folder's files now.
    void rescan();

    // Saves `conversation` as a file of the library: over the file saved before from the same
    // address, else under a new name from its title and date. The path, or none when the
    // file could not be written (nothing is changed then).
    std::optional<QString> save(const SavedConversation &conversation);
    // Moves the file to the desktop's trash and forgets it.
    bool moveToTrash(const QString &path);
    std::optional<SavedConversation> read(const QString &path) const;

    QList<LibraryHit> search(const LibraryQuery &query);
    QStringList services();
    // Opened on first use, so that starting the program does not wait for the database.
    ConversationIndex &index();

signals:
    // The files or the index changed: results shown may be out of date.
    void changed();

private:
    void ensureScanned();
    void watchFolder();

    QString m_folder;
    QString m_indexPath;
    std::unique_ptr<ConversationIndex> m_index;
    QFileSystemWatcher m_watcher;
    QTimer m_rescanSoon;
    bool m_scanned = false;
};
