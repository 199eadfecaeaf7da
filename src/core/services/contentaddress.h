#pragma once

#include "services/archiveentry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <optional>

class HttpClient;

// Every request to the content server carries "ts=<seconds>" so that no cache answers it;
// one value is used for all the requests of one check.
QString cacheBustedURL(const QString &address, qint64 timestamp);

// Whole seconds since 1970-01-01 UTC, the "ts" value of a check that starts now.
qint64 checkTimestamp();

// The address the text names, or none when it is empty or not a valid URL.
std::optional<QUrl> parseAddress(const QString &text);

// The body as text when it is non-empty and valid UTF-8.
std::optional<QString> nonEmptyUtf8Text(const QByteArray &body);

// The body of the document at `address` as text: none when the address does not parse,
// no answer came, or the body is empty or not UTF-8. The HTTP status is not looked at.
QCoro::Task<std::optional<QString>> fetchText(HttpClient &http, QString address);

// An archive index {"archives": [{"file": …, "title": …}, …]}: the entries whose file and
// title are non-empty strings and whose page address (pageBase, a folder, + file) is valid
// and inside that folder, in order. Anything else gives an empty list.
QList<ArchiveEntry> parseArchiveIndex(const QByteArray &body, const QString &pageBase);
