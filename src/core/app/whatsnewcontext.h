#pragma once

#include "services/archiveentry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// What one What's New dialog shows and offers. Each context has a fresh id, so that a new
// context always opens a new dialog.
struct WhatsNewContext
{
    QUuid id = QUuid::createUuid();
    std::optional<QString> whatsNewHTML;
    bool isSiteListUpdate = false;
    bool hasSiteUpdate = false;
    std::optional<QByteArray> pendingSiteData;
    bool isAppUpdate = false;
    bool hasAppUpdate = false;
    std::optional<QString> availableAppVersion;
    std::optional<QUrl> downloadURL;
    std::optional<QString> downloadSha256; // what the download must hash to, when the record says
    QList<ArchiveEntry> archives;
};
