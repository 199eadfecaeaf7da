#pragma once

#include "platform/appfolders.h"

#include <QString>
#include <QUrl>

#include <qcorotask.h>

class HttpClient;

// Downloads a new disk image of the application to where the user will find it.
namespace DMGDownloadHelper {

struct Result
{
    bool success = false;
    QString file;    // success: where the image is stored
    QString message; // failure: shown to the user as is
};

// The address's last path component when it ends in ".dmg" (any case), else "Nimbrel.dmg".
QString fileNameFor(const QUrl &address);

// Images come over HTTPS only; plain HTTP is accepted only when the content server itself is
// plain HTTP (a development set-up).
bool isAllowedSource(const QUrl &address, const QUrl &contentServer);

// Streams the image to a temporary file, then moves it into Downloads, or into
// Kestmoor/Nimbrel/Updates under the application data folder when Downloads will not take it.
QCoro::Task<Result> download(HttpClient &http, AppFolders folders, QUrl address, QUrl contentServer);

} // namespace DMGDownloadHelper
