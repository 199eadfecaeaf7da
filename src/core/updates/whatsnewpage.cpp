/*
 * Turns an update check's context into the titles, status line and HTML of the What's New dialog.
 * manifest() lists the pages with the current one first, and pageTitle() looks titles up by the
 * same index. The content of a page comes from mainPageHTML(), fetchArchivePage() or the loading
 * and failure notices, and pageHTML() puts a complete document around it. Nothing is kept between
 * calls.
 */
#include "updates/whatsnewpage.h"

#include "app/endpoints.h"
#include "platform/httpclient.h"
#include "platform/packageresources.h"
#include "services/contentaddress.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace WhatsNewPage {

// The service-list flag is tested first, so it decides the title when both flags are set; with
// neither flag, or no context, the general title stays.
QList<ManifestEntry> manifest(const std::optional<WhatsNewContext> &context)
{
    QString title = QCoreApplication::translate("WhatsNewPage", "What's New in Nimbrel");
    if (context) {
        if (context->isSiteListUpdate)
            title = context->hasSiteUpdate
                        ? QCoreApplication::translate("WhatsNewPage", "What's New – Service List")
                        : QCoreApplication::translate("WhatsNewPage", "Service List – Up to Date");
        else if (context->isAppUpdate)
            title = context->hasAppUpdate
                        ? QCoreApplication::translate("WhatsNewPage", "What's New – Nimbrel")
                        : QCoreApplication::translate("WhatsNewPage", "Release Notes – Nimbrel");
    }
    // The current page takes index 0 and the archives follow in the context's order: two archives
    // give three entries, the second archive at index 2.
    QList<ManifestEntry> entries{{title, std::nullopt}};
    if (context) {
        for (const ArchiveEntry &archive : context->archives)
            entries.append({archive.title, archive.url});
    }
    return entries;
}

// A found update counts only together with the flag of its own kind: hasAppUpdate without
// isAppUpdate gives false.
bool hasUpdate(const std::optional<WhatsNewContext> &context)
{
    return context
           && ((context->isSiteListUpdate && context->hasSiteUpdate)
               || (context->isAppUpdate && context->hasAppUpdate));
}

std::optional<QString> statusLine(const std::optional<WhatsNewContext> &context,
                                  const QString &runningVersion)
{
    // A service-list context is settled here either way, so the version lines below are never
    // reached for it.
    if (context && context->isSiteListUpdate)
        return context->hasSiteUpdate ? std::nullopt
                                      : std::optional(QCoreApplication::translate(
                                          "WhatsNewPage", "Your service list is already up to date."));
    if (context && context->isAppUpdate && !context->hasAppUpdate)
        return QCoreApplication::translate("WhatsNewPage", "Your app is up to date — v%1")
            .arg(runningVersion);
    // Reached by an app update that was found and by a context of neither kind; a version of "1.5"
    // reads "Version 1.5".
    if (context && context->availableAppVersion)
        return QCoreApplication::translate("WhatsNewPage", "Version %1").arg(*context->availableAppVersion);
    return QCoreApplication::translate("WhatsNewPage", "New version available");
}

QString pageTitle(const QList<ManifestEntry> &manifest, int index)
{
    // Also covers an empty manifest and an index of -1, which at() must not be given.
    if (index < 0 || index >= manifest.size())
        return QCoreApplication::translate("WhatsNewPage", "What's New");
    return manifest.at(index).title;
}

QString mainPageHTML(const std::optional<WhatsNewContext> &context, const PackageResources &resources,
                     const QString &runningVersion)
{
    // These notes are returned as they are; the placeholders below are filled in for the packaged
    // page alone.
    if (context && context->whatsNewHTML && !context->whatsNewHTML->isEmpty())
        return *context->whatsNewHTML;
    if (const auto bytes = resources.read(QStringLiteral("whatsnew"), QStringLiteral("html"))) {
        // Stateless makes a character cut off at the end of the bytes an error instead of a
        // remainder kept for a next call.
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString is what runs the decoder, so hasError() has a meaning only
        // after this line.
        QString text = decoder(*bytes);
        if (!decoder.hasError()) {
            text.replace(QStringLiteral("{{VERSION}}"), runningVersion);
            text.replace(QStringLiteral("{{BUILD_DATE}}"), Endpoints::buildDate());
            return text;
        }
    }
    return QStringLiteral("<p>")
           + QCoreApplication::translate("WhatsNewPage", "What's New content is not available.")
                 .toHtmlEscaped()
           + QStringLiteral("</p>");
}

QString loadingHTML()
{
    return QStringLiteral(
        "<p style=\"text-align:center; padding-top: 40px; color: var(--text-muted, #888);\">Loading\u2026</p>");
}

QString archiveFailedHTML()
{
    return QStringLiteral("<p style=\"color: var(--text-muted, #888);\">Archive could not be loaded.</p>");
}

// The address is taken by value so that it lives on in the coroutine while the request is under
// way; `http` is a reference and must outlive the task.
QCoro::Task<std::optional<QString>> fetchArchivePage(HttpClient &http, QUrl address)
{
    // Encoded as the index gave it: decoded, a name with "%20" would hold a blank, which no
    // request address may.
    co_return co_await fetchText(http,
                                 cacheBustedURL(address.toString(QUrl::FullyEncoded), checkTimestamp()));
}

// Both arguments go in unescaped. `themeCSS` lands in the head outside the style element below, so
// it has to bring its own; the rules below come after it and win at equal specificity. In dark
// mode the body's text colour is the fixed one, not the theme's --text.
QString pageHTML(const QString &themeCSS, const QString &content)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n")
           + themeCSS
           + QStringLiteral(
               "\n<style>\n"
               "  body {\n"
               "    font-family: -apple-system, 'Helvetica Neue', sans-serif;\n"
               "    margin: 0; padding: 12px 16px;\n"
               "    background: linear-gradient(135deg, var(--bg-1, transparent), var(--bg-2, transparent));\n"
               "    color: var(--text, #1d1d1f);\n"
               "  }\n"
               "  a { color: var(--link, #0071e3); }\n"
               "  @media (prefers-color-scheme: dark) {\n"
               "    body { color: #f5f5f7; }\n"
               "    .whatsnew .item { border-left-color: #0a84ff; }\n"
               "    .whatsnew h2 { color: #ebebf5; }\n"
               "    .whatsnew .intro, .whatsnew .item-desc, .whatsnew .closing { color: #aeaeb2; }\n"
               "    .whatsnew .badge-feat { background: #1c3a5c; color: #5ac8fa; }\n"
               "    .whatsnew .badge-enh  { background: #1a3a2a; color: #30d158; }\n"
               "    .whatsnew .badge-fix  { background: #3a2510; color: #ff9f0a; }\n"
               "  }\n"
               "</style>\n"
               "</head>\n"
               "<body>\n")
           + content + QStringLiteral("\n</body>\n</html>");
}

} // namespace WhatsNewPage
