#pragma once

#include "platform/appfolders.h"
#include "platform/platform.h"

#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <optional>

class HttpClient;

// Downloads a new version of the application (the platform's kind of update file: a disk
// image on macOS, a package on Linux) to where the user will find it.
namespace DMGDownloadHelper {

struct Result
{
    bool success = false;
    QString file;    // success: where the update is stored
    QString message; // failure: shown to the user as is
};

// The message of a download whose SHA-256 is not the published one.
QString checksumMismatchMessage();

// The address's last path component when it names an update file of `platform` (any case),
// else the platform's default name ("Nimbrel.dmg" on macOS).
QString fileNameFor(const QUrl &address, const Platform &platform);

// Updates come over HTTPS only; plain HTTP is accepted only when the content server itself is
// plain HTTP (a development set-up).
bool isAllowedSource(const QUrl &address, const QUrl &contentServer);

// Streams the update to a temporary file, then moves it into Downloads, or into
// Kestmoor/Nimbrel/Updates under the application data folder when Downloads will not take it.
// With `sha256` (hexadecimal) the file must hash to it, or the download fails and nothing is
// kept.
QCoro::Task<Result> download(HttpClient &http, AppFolders folders, QUrl address, QUrl contentServer,
                             Platform platform, std::optional<QString> sha256 = std::nullopt);

} // namespace DMGDownloadHelper
