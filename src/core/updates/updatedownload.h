#pragma once

#include "platform/appfolders.h"
#include "platform/platform.h"

#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <optional>

class HttpClient;

// Downloads a new version of the application (the platform's kind of update file: a disk
// image on macOS, a package on Linux) into a folder of the application's own.
namespace UpdateDownload {

struct Result
{
    bool success = false;
    QString file;    // success: where the update is stored
    QString message; // failure: shown to the user as is
};

// The message of a download whose SHA-256 is not the published one.
QString checksumMismatchMessage();

// The message of a download refused because nothing says what it must hash to, where the
// platform requires a checksum.
QString uncheckedUpdateMessage();

// The address's last path component, made a plain file name by the download-name rule, when
// it names an update file of `platform` (any case); else the platform's default name
// ("Nimbrel.dmg" on macOS).
QString fileNameFor(const QUrl &address, const Platform &platform);

// Kestmoor/Nimbrel/Updates in the application data folder, where updates are stored; empty
// when there is no such folder.
QString updatesFolder(const AppFolders &folders);

// Updates come over HTTPS only; plain HTTP is accepted only when the content server itself is
// plain HTTP (a development set-up).
bool isAllowedSource(const QUrl &address, const QUrl &contentServer);

// Streams the update to a temporary file in the updates folder, then gives it its name there,
// made unique ("nimbrel_1.4_amd64 (1).deb") so that nothing is replaced. With `sha256`
// (hexadecimal) the file must hash to it, or the download fails and nothing is kept; where the
// platform requires a checksum, a download without one is refused before it starts. Redirects
// are followed to HTTPS addresses only.
QCoro::Task<Result> download(HttpClient &http, AppFolders folders, QUrl address, QUrl contentServer,
                             Platform platform, std::optional<QString> sha256 = std::nullopt);

} // namespace UpdateDownload
