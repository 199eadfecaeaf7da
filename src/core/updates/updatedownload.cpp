#include "updates/updatedownload.h"

#include "downloads/downloadname.h"
#include "platform/atomicfile.h"
#include "platform/httpclient.h"
#include "updates/hashingsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace UpdateDownload {

namespace {

Result failure(const QString &message)
{
    return {false, QString(), message};
}

} // namespace

QString checksumMismatchMessage()
{
    return QCoreApplication::translate("UpdateDownload",
                                       "The downloaded update does not match the SHA-256 checksum published "
                                       "with it, so it was deleted. Try again later.");
}

QString uncheckedUpdateMessage()
{
    return QCoreApplication::translate("UpdateDownload",
                                       "The update was not downloaded: its version record gives no SHA-256 "
                                       "checksum, so the package could not be checked before installing.");
}

QString fileNameFor(const QUrl &address, const Platform &platform)
{
    // The address's own name only once it is a plain file name (no folders, no leading dot, no
    // control character: "report.pdf%00.deb" must not end up as "report.pdf") that still names
    // an update file.
    if (platform.namesUpdateFile(address)) {
        const QString name = DownloadName::safeFileName(address.fileName());
        if (name.toLower().endsWith(QLatin1Char('.') + platform.updateFileExtension))
            return name;
    }
    return platform.defaultUpdateFileName();
}

bool isAllowedSource(const QUrl &address, const QUrl &contentServer)
{
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && contentServer.scheme().toLower() == QLatin1String("http");
}

QString updatesFolder(const AppFolders &folders)
{
    return folders.nimbrelData().isEmpty() ? QString()
                                           : QDir(folders.nimbrelData()).filePath(QStringLiteral("Updates"));
}

QCoro::Task<Result> download(HttpClient &http, AppFolders folders, QUrl address, QUrl contentServer,
                             Platform platform, std::optional<QString> sha256)
{
    if (!isAllowedSource(address, contentServer))
        co_return failure(QCoreApplication::translate(
            "UpdateDownload",
            "The update could not be downloaded: its address is not a secure (HTTPS) address."));
    // A package that cannot be checked is never offered to an installer.
    if (platform.requiresUpdateChecksum && !sha256)
        co_return failure(uncheckedUpdateMessage());

    const QString updates = updatesFolder(folders);
    if (updates.isEmpty())
        co_return failure(
            QCoreApplication::translate("UpdateDownload", "No folder is available to store the update."));
    if (!makeFolder(updates))
        co_return failure(
            QCoreApplication::translate("UpdateDownload", "Could not create the folder %1.").arg(updates));

    // Beside its final place, so that the move is a rename and not a copy of the whole file;
    // removed when this ends, on every way out: after the move nothing is left under its
    // name, and a download that fails anywhere leaves no part behind.
    QTemporaryFile temporary(QDir(updates).filePath(QStringLiteral(".nimbrel-update-XXXXXX.part")));
    if (!temporary.open())
        co_return failure(temporary.errorString());

    HashingSink sink(temporary);
    const HttpResponse response = co_await http.download(address, sink);
    temporary.close();
    if (!response.transportOk)
        co_return failure(response.errorString);
    if (response.status != 0 && (response.status < 200 || response.status > 299))
        co_return failure(
            QCoreApplication::translate("UpdateDownload", "Server returned status %1.").arg(response.status));
    // A file that is not the published one is never offered for installing, nor kept.
    if (sha256 && sink.sha256Hex() != sha256->trimmed().toLower())
        co_return failure(checksumMismatchMessage());

    // Never in place of another file, not even an earlier update.
    const QDir folder(updates);
    const QString name = DownloadName::uniqueFileName(
        fileNameFor(address, platform),
        [&folder](const QString &candidate) { return folder.exists(candidate); });
    const QString target = folder.filePath(name);
    QFile file(temporary.fileName());
    if (!file.rename(target))
        co_return failure(file.errorString());
    co_return Result{true, target, QString()};
}

} // namespace UpdateDownload
