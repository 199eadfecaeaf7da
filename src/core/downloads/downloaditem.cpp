/*
 * Derives an entry's full path and its progress from the stored fields, without keeping either.
 */
#include "downloads/downloaditem.h"

#include <QDir>

QString DownloadItem::path() const
{
    return QDir(folder).filePath(fileName);
}

std::optional<double> DownloadItem::fraction() const
{
    if (state != State::running || totalBytes <= 0)
        return std::nullopt;
    return std::clamp(double(receivedBytes) / double(totalBytes), 0.0, 1.0);
}
