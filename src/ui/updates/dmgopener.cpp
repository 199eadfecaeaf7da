/*
 * Hands a local file to the desktop's default handler and schedules the application's quit 1.5
 * seconds later.
 */
#include "updates/dmgopener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace DMGDownloadHelper {

void openImageAndQuit(const QString &file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    QTimer::singleShot(1500, QCoreApplication::instance(), &QCoreApplication::quit);
}

} // namespace DMGDownloadHelper
