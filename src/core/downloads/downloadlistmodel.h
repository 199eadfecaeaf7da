#pragma once

#include "downloads/downloaditem.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

// The downloads file's form of the list, and back. Entries that are not understood are left
// out, and so is everything after `DownloadListModel::maxEntries`; a download that was running
// reads as failed (the run that made it has ended). Ids and speeds are not kept.
QList<DownloadItem> parseDownloadRecords(const QByteArray &json);
QByteArray downloadRecordsJson(const QList<DownloadItem> &items);

// The recent downloads, newest first, as a list model. Names, places, sizes and states are
// kept in a JSON file (written atomically on every change of an entry's state), so the list
// survives a restart; a download that was running when the application quit comes back as
// failed.
class DownloadListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasRunning READ hasRunning NOTIFY progressChanged)

public:
    enum Role { StatusTextRole = Qt::UserRole + 1, StateRole, PathRole, IdRole };

    // Every change is written to `recordFile`. What it holds is read by loadRecords(), or
    // before the first change, whichever comes first: the window's first page does not wait
    // for it.
    explicit DownloadListModel(QString recordFile, QObject *parent = nullptr);

    // Reads the record file once; the list is reset to what it holds.
    void loadRecords();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<DownloadItem> &items() const { return m_items; }
    const DownloadItem *item(int id) const;

    // Adds a running download at the top; returns its id.
    int add(DownloadItem item);
    // `nowMs` is a monotonic clock in milliseconds; the speed is measured over about a second.
    void setProgress(int id, qint64 receivedBytes, qint64 totalBytes, qint64 nowMs);
    void setFinished(int id);
    void setFailed(int id, const QString &reason);
    void setCancelled(int id);
    // The same entry runs again from the start (retry).
    void restart(int id);
    void remove(int id);

    bool hasRunning() const;
    // How far the running downloads of known size are, together; none when no such download.
    std::optional<double> runningFraction() const;

    // "3.4 MB of 10 MB · 1.1 MB/s", "Finished · 10 MB", "Failed · <reason>", "Cancelled".
    static QString statusText(const DownloadItem &item);

    // The most entries kept; older ones that no longer run are dropped.
    static constexpr int maxEntries = 100;

signals:
    // A running download moved, or the set of running downloads changed.
    void progressChanged();

private:
    struct Sample
    {
        qint64 bytes = 0;
        qint64 timeMs = -1;
    };

    int rowOf(int id) const;
    void changed(int row, bool stateChanged);
    void save() const;

    QString m_recordFile;
    bool m_loaded = false;
    QList<DownloadItem> m_items;
    QHash<int, Sample> m_samples;
    int m_nextId = 1;
};
