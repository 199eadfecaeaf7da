#pragma once

#include "downloads/downloadplan.h"
#include "platform/appfolders.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class DownloadListModel;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

// Takes every download the profile's pages start and saves it in the download folder under a
// safe, unique name, keeping the downloads list in step; carries out the list's commands.
// The application's own update download does not come here.
class DownloadCoordinator : public QObject
{
    Q_OBJECT

public:
    DownloadCoordinator(QWebEngineProfile &profile, DownloadListModel &list, AppFolders folders,
                        QObject *parent = nullptr);

    // Takes the downloads of another profile's pages too (a further account's).
    void watch(QWebEngineProfile &profile);
    // Names the account a profile belongs to, shown with its downloads; empty for none.
    void setAccountNamer(std::function<QString(const QWebEngineProfile *)> namer)
    {
        m_accountOf = std::move(namer);
    }

    DownloadListModel &list() { return m_list; }
    // Where the next download goes (found again each time: the folder may have gone).
    QString folder() const;

    // A download that `page` started is still running.
    bool hasRunningDownload(const QWebEnginePage *page) const;
    bool hasRunningDownloads() const;

    // Decides, before it starts, whether a page may hand over a download; it may ask the user
    // and must answer before it returns (the engine drops a download not taken at once).
    // Downloads the user asked for here (Retry, Save As) do not go through it.
    using Gate = std::function<bool(QWebEngineDownloadRequest &request)>;
    void setGate(Gate gate) { m_gate = std::move(gate); }

    void cancel(int id);
    // Downloads the entry's address again through `page` (a restored entry has no page of
    // its own left), into the same entry.
    void retry(int id, QWebEnginePage *page);
    // Hands the finished file, or its folder, to the desktop.
    void open(int id) const;
    void showInFolder(int id) const;
    // The next download of `url` is saved as `path` exactly (the user chose it).
    void saveNextAs(const QUrl &url, const QString &path);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *request, const QWebEngineProfile &profile);
    void follow(int id, QWebEngineDownloadRequest *request);
    void settle(int id, QWebEngineDownloadRequest *request);
    DownloadListModel &m_list;
    DownloadPlan m_plan;
    std::function<QString(const QWebEngineProfile *)> m_accountOf;
    QHash<int, QPointer<QWebEngineDownloadRequest>> m_requests;
    Gate m_gate;
};
