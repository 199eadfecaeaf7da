/*
 * Decides whose origin a download counts as, whether it is saved, cancelled or asked about, and
 * how the question reads, from the arguments alone.
 */
#include "downloads/downloadpermission.h"

#include "browser/navigation.h"
#include "permissions/sitepermission.h"

#include <QCoreApplication>

QString downloadOrigin(const QUrl &download, const QUrl &page)
{
    const QString scheme = download.scheme();
    if (scheme == QLatin1String("blob") || scheme == QLatin1String("filesystem")) {
        const QUrl inner(download.path());
        if (inner.isValid() && !inner.host().isEmpty())
            return originOf(inner);
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return originOf(download);
    return originOf(page);
}

DownloadVerdict decideDownload(const DownloadFacts &facts)
{
    if (!facts.hadUserGesture || !facts.fromPageOrigin)
        return DownloadVerdict::askForFile;
    if (facts.earlierOnThisGesture == 0)
        return DownloadVerdict::save;
    // Tests that an answer is remembered, not that it is yes; a remembered no cancels.
    if (facts.multipleRemembered)
        return *facts.multipleRemembered ? DownloadVerdict::save : DownloadVerdict::cancel;
    return DownloadVerdict::askForMultiple;
}

QString downloadQuestion(const QUrl &origin, const QString &fileName)
{
    return QCoreApplication::translate("DownloadPermission", "%1 wants to download %2")
        .arg(promptHost(origin), fileName);
}
