#pragma once

#include "platform/appfolders.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class DownloadListModel;

// Where each download of the pages goes and which entry of the list follows it, apart from
// the engine: a fresh download gets a safe name not taken in the download folder, a "Save As"
// the path the user chose, a retry its old entry again (or a new one when its name is taken
// now), and a transfer the engine resumes on its own keeps its entry and its name.
class DownloadPlan
{
public:
    // A download a page hands over, as the engine describes it.
    struct Offer
    {
        quint32 engineId = 0;
        QUrl url;
        QString suggestedName;
        bool isSavePage = false; // the page itself, saved by the user's command
        QString account;         // the further account whose page hands it over, shown with it
    };

    // The file and the list entry of a download that goes ahead.
    struct Placement
    {
        int id = 0;
        QString folder;
        QString fileName;

        bool operator==(const Placement &) const = default;
    };

    DownloadPlan(DownloadListModel &list, AppFolders folders);

    // Where the next download goes (found again each time: the folder may have gone).
    QString folder() const;

    // A download the engine asks for again under an id whose entry still runs: it resumed a
    // broken transfer, and keeps its entry and its name.
    std::optional<Placement> resumed(quint32 engineId) const;
    // Whether the page's permission to hand over a download is to be asked: not for one the
    // user asked for here (Retry, Save As), nor for the page saved by the user.
    bool needsPageGate(const Offer &offer) const;
    // The download goes ahead: its entry is added or restarted. None: there is no folder to
    // save into, and the download is refused.
    std::optional<Placement> place(const Offer &offer);
    // The engine follows the entry's download under `engineId` from now on.
    void followed(int id, quint32 engineId);

    // The entry's address is to be downloaded again into the same entry: the address and the
    // name to suggest, or none when the entry cannot be retried (still running, no address).
    struct RetryRequest
    {
        QUrl url;
        QString fileName;
    };
    std::optional<RetryRequest> retry(int id);
    // The next download of `url` is saved as `path` exactly (the user chose it).
    void saveNextAs(const QUrl &url, const QString &path);

    // The user cancels the entry's download; an interruption after this reads "cancelled".
    void cancelling(int id) { m_cancelled.insert(id); }
    // Whether the user cancelled the entry's download, forgotten once asked.
    bool takeCancelled(int id) { return m_cancelled.remove(id); }

private:
    bool isTaken(const QString &folder, const QString &name) const;

    DownloadListModel &m_list;
    AppFolders m_folders;
    QSet<int> m_cancelled;           // entries the user cancelled
    QHash<quint32, int> m_engineIds; // the engine's download id -> the entry's
    QHash<QUrl, int> m_retries;
    QHash<QUrl, QString> m_savePaths;
};
