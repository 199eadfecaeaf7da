#pragma once

#include <QString>
#include <QUrl>

// One archived release-notes page.
struct ArchiveEntry
{
    QUrl url;
    QString title;

    bool operator==(const ArchiveEntry &) const = default;
};
