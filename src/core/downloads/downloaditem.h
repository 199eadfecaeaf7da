#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One entry of the downloads list.
struct DownloadItem
{
    enum class State { running, finished, failed, cancelled };

    int id = 0; // unique within one run; given by the list
    QString fileName;
    QString folder;
    QUrl url;
    qint64 receivedBytes = 0;
    qint64 totalBytes = -1; // unknown
    State state = State::running;
    QString failureReason; // failed only
    // The further account whose page started it ("Chat — Work"); empty for a service's own.
    QString account;
    qint64 bytesPerSecond = 0; // running only; not kept across runs

    QString path() const;
    // 0 to 1 while running with a known size.
    std::optional<double> fraction() const;
};
