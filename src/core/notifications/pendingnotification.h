#pragma once

#include <QString>

// One notification waiting for this installation; `recipientId` is its identity and what is
// sent back when it is acknowledged.
struct PendingNotification
{
    qint64 recipientId = 0;
    qint64 campaignId = 0;
    QString title;
    QString body;
    QString url;

    bool operator==(const PendingNotification &) const = default;
};
