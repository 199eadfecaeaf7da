#pragma once

#include "app/whatsnewcontext.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <optional>

class HttpClient;
class PackageResources;

// The text rules of the What's New dialog, apart from any widget.
namespace WhatsNewPage {

struct ManifestEntry
{
    QString title;
    std::optional<QUrl> archiveURL; // none for the current page
};

QList<ManifestEntry> manifest(const std::optional<WhatsNewContext> &context);
bool hasUpdate(const std::optional<WhatsNewContext> &context);
// The line under the title on page 0; none when there is none.
std::optional<QString> statusLine(const std::optional<WhatsNewContext> &context,
                                  const QString &runningVersion);
QString pageTitle(const QList<ManifestEntry> &manifest, int index);

// Page 0: the context's notes, else the packaged "whatsnew.html" filled in, else a notice.
QString mainPageHTML(const std::optional<WhatsNewContext> &context, const PackageResources &resources,
                     const QString &runningVersion);
QString loadingHTML();
QString archiveFailedHTML();
// An archived page, fetched with a fresh "ts" parameter; none when it cannot be had.
QCoro::Task<std::optional<QString>> fetchArchivePage(HttpClient &http, QUrl address);

// The whole document around `content`, with the theme's CSS block.
QString pageHTML(const QString &themeCSS, const QString &content);

} // namespace WhatsNewPage
