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
    // The one-line preview of the body the list shows, made once when the record is read
    // from the server's answer, so that a long body costs its text work once and not at every
    // showing. Derived from `body`, so not part of the record's equality.
    QString preview = QString();

    bool operator==(const PendingNotification &other) const
    {
        return recipientId == other.recipientId && campaignId == other.campaignId && title == other.title
               && body == other.body && url == other.url;
    }
};
