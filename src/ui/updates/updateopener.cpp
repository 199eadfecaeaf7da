/*
 * Passes a local path to the desktop as a file URL and returns; the event loop delivers the quit.
 */
#include "updates/updateopener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace UpdateDownload {

void openDownloadAndQuit(const QString &file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    QTimer::singleShot(1500, QCoreApplication::instance(), &QCoreApplication::quit);
}

} // namespace UpdateDownload
