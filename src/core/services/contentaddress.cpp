/*
 * Builds and checks content-server addresses, fetches documents as text and reads archive indexes.
 * fetchText chains parseAddress, the request and nonEmptyUtf8Text and stops at the first that
 * yields nothing. Failure shows only as an empty optional or an empty list, without a reason.
 */
#include "services/contentaddress.h"

#include "platform/httpclient.h"
#include "platform/jsonvalue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

QString cacheBustedURL(const QString &address, qint64 timestamp)
{
    // With the timestamp 5, "/a" becomes "/a?ts=5" and "/a?x=1" becomes "/a?x=1&ts=5".
    const QLatin1Char separator(address.contains(QLatin1Char('?')) ? '&' : '?');
    return address + separator + QStringLiteral("ts=") + QString::number(timestamp);
}

qint64 checkTimestamp()
{
    return QDateTime::currentSecsSinceEpoch();
}

std::optional<QUrl> parseAddress(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode refuses malformed text that the default mode would repair. A relative text such
    // as "notes.html" is still valid.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> nonEmptyUtf8Text(const QByteArray &body)
{
    if (body.isEmpty())
        return std::nullopt;
    // Stateless makes a character cut off at the end of the body an error, where the decoder would
    // otherwise wait for more bytes.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString; with auto here, hasError() would be asked too
    // early.
    const QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The address is taken by value because the coroutine may outlive the caller's string; `http` must
// outlive the task.
QCoro::Task<std::optional<QString>> fetchText(HttpClient &http, QString address)
{
    const auto url = parseAddress(address);
    if (!url)
        co_return std::nullopt;
    const HttpResponse response = co_await http.get(*url);
    if (!response.transportOk)
        co_return std::nullopt;
    co_return nonEmptyUtf8Text(response.body);
}

namespace {

// Whether `page` names something inside `folder` (an address ending in "/") once the dot
// segments of both are resolved, as every client resolves them ("%2e" is a dot too): a
// "file" of "../x" names a page beside the folder, not in it.
bool isInsideFolder(const QUrl &page, const QUrl &folder)
{
    const QString folderPath = folder.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    const QString pagePath = page.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    // The folder's closing "/" keeps "/notes2/a" from passing as part of "/notes/", and the size
    // test refuses the folder itself.
    return folderPath.endsWith(QLatin1Char('/')) && pagePath.size() > folderPath.size()
           && pagePath.startsWith(folderPath);
}

} // namespace

QList<ArchiveEntry> parseArchiveIndex(const QByteArray &body, const QString &pageBase)
{
    const auto document = parseJsonValue(body);
    if (!document || !document->isObject())
        return {};
    const QJsonValue archives = document->toObject().value(QLatin1String("archives"));
    if (!archives.isArray())
        return {};
    const QJsonArray elements = archives.toArray();
    for (const QJsonValue &element : elements) {
        // One element that is not an object voids the whole index, whereas an object without a
        // usable file or title is only skipped below.
        if (!element.isObject())
            return {};
    }
    const QUrl folder(pageBase);
    QList<ArchiveEntry> entries;
    for (const QJsonValue &element : elements) {
        const QString file = element[QLatin1String("file")].toString();
        const QString title = element[QLatin1String("title")].toString();
        if (file.isEmpty() || title.isEmpty())
            continue;
        if (const auto url = parseAddress(pageBase + file); url && isInsideFolder(*url, folder))
            entries.append({*url, title});
    }
    return entries;
}
