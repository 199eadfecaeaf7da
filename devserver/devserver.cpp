/*
 * Plays the web services an application talks to, on two loopback ports: one answers for content
 * files, update downloads, the version lookup and analytics, the other for registering
 * installations and their notifications. No routes are registered here, so a request lands in its
 * server's missing-handler, which picks the answer by path and logs it. listen() has to come
 * first, because the ports it stores replace the placeholders in served files and notifications.
 * The registration side is a sequence held in members: the page issues a token, a bind spends it,
 * and the bound installation then sees the sample notifications until it acknowledges them.
 */
#include "devserver.h"
#include "httpserverversions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QUuid>

#include <cstdio>

namespace {

using Status = QHttpServerResponder::StatusCode;

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    default: return "OTHER";
    }
}

// The temporaries behind the constData() pointers live until the whole printf call is done, so
// they need no names of their own.
void logLine(const char *server, const QHttpServerRequest &request, int status)
{
    std::printf("%s %s %s -> %d\n", server, methodName(request.method()).constData(),
                request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toUtf8().constData(),
                status);
    // Output to a pipe or file is buffered in blocks; the flush makes each line appear as its
    // request is handled.
    std::fflush(stdout);
}

// The endings are compared case-sensitively and anything unlisted becomes a plain byte stream, so
// "X.DMG" would not be recognised as a disk image.
QByteArray mimeTypeFor(const QString &path)
{
    if (path.endsWith(QLatin1String(".json")))
        return "application/json";
    if (path.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (path.endsWith(QLatin1String(".dmg")))
        return "application/x-apple-diskimage";
    if (path.endsWith(QLatin1String(".deb")))
        return "application/vnd.debian.binary-package";
    return "application/octet-stream";
}

// The entries differ on purpose of coverage: plain text, markup with a link inside, and a third
// with snake_case keys and its id as a string, which takes the other branch in pendingFor(). The
// @content@ placeholder stays in these templates because the port is known only after listen().
const QList<QJsonObject> sampleNotifications = {
    QJsonObject{
        {QStringLiteral("recipientId"), 103},
        {QStringLiteral("campaignId"), 7},
        {QStringLiteral("title"), QStringLiteral("Welcome to Nimbrel")},
        {QStringLiteral("body"),
         QStringLiteral(
             "Your installation is now linked to your account.\nNotifications like this one appear here.")},
        {QStringLiteral("url"), QString()}},
    QJsonObject{
        {QStringLiteral("recipientId"), 102},
        {QStringLiteral("campaignId"), 8},
        {QStringLiteral("title"), QStringLiteral("New services in the list")},
        {QStringLiteral("body"),
         QStringLiteral(
             "<p>The service list now has <b>two more</b> services.</p><ul><li>Faster start-up</li><li>New themes</li></ul>"
             "<p><a id=\"help\" href=\"@content@/Nimbrel/help/mac/help_mac_v0.75.xx.html\">Read the help page</a></p>")},
        {QStringLiteral("url"), QString()}},
    QJsonObject{{QStringLiteral("recipient_id"), QStringLiteral("101")},
                {QStringLiteral("campaign_id"), 9},
                {QStringLiteral("title"), QStringLiteral("Read the help pages")},
                {QStringLiteral("body"), QStringLiteral("Tips for URL mode and the keyboard shortcut.")},
                {QStringLiteral("url"), QStringLiteral("@content@/Nimbrel/help/mac/help_mac_v0.75.xx.html")}},
};

// Stand-ins for the update files: big enough that a download takes a moment, never a real
// disk image or package; the first line says which it stands in for. Built once.
QByteArray standInUpdateFile(const char *marker)
{
    // The marker, a line feed and 4 MiB of zero bytes: for "NIMBREL-DEV-IMAGE" that is 17 + 1 +
    // 4194304 = 4194322 bytes.
    return QByteArray(marker) + '\n' + QByteArray(4 * 1024 * 1024, '\0');
}

const QByteArray &standInImage()
{
    static const QByteArray image = standInUpdateFile("NIMBREL-DEV-IMAGE");
    return image;
}

// The download and the checksum in serveFile() both use this one array, so the published SHA-256
// matches the bytes sent. Changing what one of them uses breaks that match.
const QByteArray &standInPackage()
{
    static const QByteArray package = standInUpdateFile("NIMBREL-DEV-PACKAGE");
    return package;
}

} // namespace

// Both handlers capture this, so the object must stay at its address for as long as its servers
// can deliver requests.
DevServer::DevServer(QString contentDir)
    : m_contentDir(std::move(contentDir))
{
    HttpServerVersions::setMissingHandler(
        m_content, [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            handleContent(request, std::move(responder));
        });
    HttpServerVersions::setMissingHandler(
        m_registration, [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            handleRegistration(request, std::move(responder));
        });
}

// Keeps the ports that listenOnLoopback() returns, with 0 counting as failure. The second server
// is tried even when the first one failed, and the result is true only if both have a port.
bool DevServer::listen(quint16 contentPort, quint16 registrationPort)
{
    m_contentPort = HttpServerVersions::listenOnLoopback(m_content, contentPort);
    m_registrationPort = HttpServerVersions::listenOnLoopback(m_registration, registrationPort);
    return m_contentPort != 0 && m_registrationPort != 0;
}

void DevServer::handleContent(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    // path() leaves out the query, so "/lookup?id=1" still matches "/lookup".
    const QString path = request.url().path();
    if (path == QLatin1String("/lookup")) {
        logLine("content", request, 200);
        // The version is the NIMBREL_VERSION compiled into this server, so the answer changes only
        // with a rebuild.
        responder.write(QJsonDocument(QJsonObject{
            {QStringLiteral("resultCount"), 1},
            {QStringLiteral("results"),
             QJsonArray{QJsonObject{{QStringLiteral("version"), QStringLiteral(NIMBREL_VERSION)}}}}}));
        return;
    }
    if (path == QLatin1String("/g/collect")) {
        logLine("content", request, 204);
        std::printf("analytics hit: %s | %s\n", request.url().query().toUtf8().constData(),
                    request.body().constData());
        std::fflush(stdout);
        responder.write(Status::NoContent);
        return;
    }
    if (path.startsWith(QLatin1String("/Nimbrel/mac/"))
        && path.endsWith(QLatin1String(".dmg"), Qt::CaseInsensitive)) {
        logLine("content", request, 200);
        // The type is looked up from a literal ending, since the path was matched without regard
        // to case and mimeTypeFor() is case-sensitive.
        responder.write(standInImage(), mimeTypeFor(QStringLiteral(".dmg")));
        return;
    }
    if (path.startsWith(QLatin1String("/Nimbrel/linux/"))
        && path.endsWith(QLatin1String(".deb"), Qt::CaseInsensitive)) {
        logLine("content", request, 200);
        responder.write(standInPackage(), mimeTypeFor(QStringLiteral(".deb")));
        return;
    }
    // serveFile() runs while the arguments are evaluated, so here the answer is written before its
    // log line, and the status logged is the one really sent.
    logLine("content", request, serveFile(path, std::move(responder)));
}

int DevServer::serveFile(const QString &path, QHttpServerResponder &&responder)
{
    // Only files below the content folder: a cleaned path may not climb out of it.
    const QString cleaned = QDir::cleanPath(QStringLiteral("/") + path);
    // mid(1) drops the leading slash: filePath() would return an absolute path unchanged instead
    // of placing it below the content folder. "/a/../b.json" is cleaned to "/b.json" and looked up
    // as "b.json".
    const QString file = QDir(m_contentDir).filePath(cleaned.mid(1));
    QFile source(file);
    // The ".." test also turns down a plain name such as "a..b.html". isFile() is false for
    // folders, so a request for "/" ends in the 404 too.
    if (cleaned.contains(QLatin1String("..")) || !QFileInfo(file).isFile()
        || !source.open(QIODevice::ReadOnly)) {
        responder.write(QByteArray("<h1>404 Not Found</h1>"), "text/html; charset=utf-8", Status::NotFound);
        return 404;
    }
    QByteArray body = source.readAll();
    // The replacement runs on every file served, whatever its type, and uses the ports actually in
    // use, so the files need no edit when a port changes.
    body.replace("@content@", QStringLiteral("http://127.0.0.1:%1").arg(m_contentPort).toUtf8());
    body.replace("@registration@", QStringLiteral("http://localhost:%1").arg(m_registrationPort).toUtf8());
    // The Linux version record publishes the stand-in package's checksum, as a real one would.
    if (body.contains("@linux-package-sha256@"))
        body.replace("@linux-package-sha256@",
                     QCryptographicHash::hash(standInPackage(), QCryptographicHash::Sha256).toHex());
    responder.write(body, mimeTypeFor(file));
    return 200;
}

void DevServer::handleRegistration(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QString path = request.url().path();
    const QUrlQuery query(request.url());
    // A body that is not a JSON object gives an empty object and so an empty installId; the
    // branches that need an id are then skipped and the request ends in the 404 at the bottom.
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const QString installId = body.value(QStringLiteral("installId")).toString();

    if (path == QLatin1String("/registration.html")) {
        logLine("registration", request, 200);
        // The page carries a fresh binding token: as a real registration server, no cache keeps it.
        HttpServerVersions::write(
            responder, registrationPage(query.hasQueryItem(QStringLiteral("deleted"))),
            {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", "no-store"}});
    } else if (path == QLatin1String("/api/devices/register") && !installId.isEmpty()) {
        // operator[] creates the record on first use. Registering again finds the existing one, so
        // its bound flag and acknowledged ids survive.
        m_installations[installId].registered = true;
        logLine("registration", request, 200);
        responder.write(QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}}));
    } else if (path == QLatin1String("/api/devices/bind") && !installId.isEmpty()) {
        const QString token = body.value(QStringLiteral("bindingToken")).toString();
        // remove() tells whether the token was there and takes it out in the same step, so a token
        // binds once: sending it again gets 403. A refused bind leaves an earlier bound flag as it
        // was.
        const bool known = m_issuedTokens.remove(token);
        if (known)
            m_installations[installId].bound = true;
        logLine("registration", request, known ? 200 : 403);
        responder.write(QJsonDocument(QJsonObject{{QStringLiteral("bound"), known}}),
                        known ? Status::Ok : Status::Forbidden);
    } else if (path == QLatin1String("/api/notifications/pending")) {
        logLine("registration", request, 200);
        // Here the id comes from the query, not from the JSON body as in the other branches.
        responder.write(QJsonDocument(pendingFor(query.queryItemValue(QStringLiteral("installId")))));
    } else if (path == QLatin1String("/api/notifications/ack") && !installId.isEmpty()) {
        // Counts the ids received, not the new ones: [103, 103] answers 2 though one id is stored.
        // Ids are expected as JSON numbers, since toInteger() gives 0 for a string.
        int acked = 0;
        for (const QJsonValue &id : body.value(QStringLiteral("recipientIds")).toArray()) {
            m_installations[installId].acknowledged.insert(id.toInteger());
            ++acked;
        }
        logLine("registration", request, 200);
        responder.write(QJsonDocument(QJsonObject{{QStringLiteral("acked"), acked}}));
    } else {
        logLine("registration", request, 404);
        responder.write(QByteArray("not found"), "text/plain", Status::NotFound);
    }
}

QJsonObject DevServer::pendingFor(const QString &installId)
{
    QJsonArray notifications;
    // value() returns a default record for an unknown id without adding one to the map, so asking
    // for notifications does not create an installation.
    const Installation installation = m_installations.value(installId);
    if (installation.bound) {
        // Each entry is taken as a copy, so the replacements below leave the shared samples with
        // their placeholders.
        for (QJsonObject notification : sampleNotifications) {
            // Both spellings lead to one number for the comparison: 103 is read directly, "101" is
            // parsed to 101. The entry itself keeps its own key and type in the answer.
            const qint64 id =
                notification.contains(QStringLiteral("recipientId"))
                    ? notification.value(QStringLiteral("recipientId")).toInteger()
                    : notification.value(QStringLiteral("recipient_id")).toString().toLongLong();
            if (installation.acknowledged.contains(id))
                continue;
            for (const char *key : {"url", "body"}) {
                QString text = notification.value(QLatin1String(key)).toString();
                text.replace(QStringLiteral("@content@"),
                             QStringLiteral("http://127.0.0.1:%1").arg(m_contentPort));
                notification.insert(QLatin1String(key), text);
            }
            notifications.append(notification);
        }
    }
    // The key is present even with nothing pending; its array is then empty.
    return {{QStringLiteral("notifications"), notifications}};
}

QByteArray DevServer::registrationPage(bool deleted)
{
    const QString token = QStringLiteral("devtoken-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Every page load adds a token, so several open pages can each bind once, in any order.
    m_issuedTokens.insert(token);
    QFile file(QDir(m_contentDir).filePath(QStringLiteral("registration.html")));
    // The file is read again for each request, so an edit to it shows at the next load without a
    // restart.
    QByteArray page = file.open(QIODevice::ReadOnly) ? file.readAll()
                                                     : QByteArray("<p>registration.html missing</p>");
    page.replace("@token@", token.toUtf8());
    page.replace("@notice@", deleted ? "<p class=\"notice\">Your profile was deleted.</p>" : "");
    return page;
}
