#include "updates/dmgdownloadhelper.h"

#include "platform/atomicfile.h"
#include "platform/httpclient.h"
#include "updates/hashingsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace DMGDownloadHelper {

namespace {

Result failure(const QString &message)
{
    return {false, QString(), message};
}

// Deletes an earlier file at `target`; the reason when it stays.
std::optional<QString> removeEarlier(const QString &target)
{
    QFile existing(target);
    if (existing.exists() && !existing.remove())
        return existing.errorString();
    return std::nullopt;
}

// Moves the download to `target`; the reason when it cannot.
std::optional<QString> moveTo(const QString &temporary, const QString &target)
{
    QFile file(temporary);
    if (!file.rename(target))
        return file.errorString();
    return std::nullopt;
}

} // namespace

QString checksumMismatchMessage()
{
    return QCoreApplication::translate("DMGDownloadHelper",
                                       "The downloaded update does not match the SHA-256 checksum published "
                                       "with it, so it was deleted. Try again later.");
}

QString fileNameFor(const QUrl &address, const Platform &platform)
{
    if (platform.namesUpdateFile(address))
        return address.fileName();
    return platform.defaultUpdateFileName();
}

bool isAllowedSource(const QUrl &address, const QUrl &contentServer)
{
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && contentServer.scheme().toLower() == QLatin1String("http");
}

QCoro::Task<Result> download(HttpClient &http, AppFolders folders, QUrl address, QUrl contentServer,
                             Platform platform, std::optional<QString> sha256)
{
    if (!isAllowedSource(address, contentServer))
        co_return failure(QCoreApplication::translate(
            "DMGDownloadHelper",
            "The update could not be downloaded: its address is not a secure (HTTPS) address."));

    // Removed when this ends, on every way out: after the move into place nothing is left
    // under its name, and a download that fails anywhere leaves no part behind.
    QTemporaryFile temporary(
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("nimbrel-update-XXXXXX.") + platform.updateFileExtension));
    if (!temporary.open())
        co_return failure(temporary.errorString());

    HashingSink sink(temporary);
    const HttpResponse response = co_await http.download(address, sink);
    temporary.close();
    if (!response.transportOk)
        co_return failure(response.errorString);
    if (response.status != 0 && (response.status < 200 || response.status > 299))
        co_return failure(QCoreApplication::translate("DMGDownloadHelper", "Server returned status %1.")
                              .arg(response.status));
    // A file that is not the published one is never offered for installing, nor kept.
    if (sha256 && sink.sha256Hex() != sha256->trimmed().toLower())
        co_return failure(checksumMismatchMessage());

    const QString name = fileNameFor(address, platform);
    if (!folders.downloads.isEmpty()) {
        // An earlier file that cannot be deleted is an error; a move that fails tries the
        // fallback folder.
        const QString target = QDir(folders.downloads).filePath(name);
        if (const auto error = removeEarlier(target))
            co_return failure(*error);
        if (!moveTo(temporary.fileName(), target))
            co_return Result{true, target, QString()};
    }

    if (folders.nimbrelData().isEmpty())
        co_return failure(
            QCoreApplication::translate("DMGDownloadHelper", "No folder is available to store the update."));
    const QString updates = QDir(folders.nimbrelData()).filePath(QStringLiteral("Updates"));
    if (!makeFolder(updates))
        co_return failure(
            QCoreApplication::translate("DMGDownloadHelper", "Could not create the folder %1.").arg(updates));
    const QString target = QDir(updates).filePath(name);
    if (const auto error = removeEarlier(target))
        co_return failure(*error);
    if (const auto error = moveTo(temporary.fileName(), target))
        co_return failure(*error);
    co_return Result{true, target, QString()};
}

} // namespace DMGDownloadHelper
