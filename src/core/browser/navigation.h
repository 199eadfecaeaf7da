#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class AppState;

// What a typed address means: trimmed of white space and line breaks, "https://" put in
// front unless it starts with http:// or https:// (any case), and it must then be an
// absolute address. None for an empty or unusable text.
std::optional<QUrl> normalizedTypedAddress(const QString &typed);

// The page Home opens: the typed address in URL mode, the registration page during first
// use, else the chosen service, else the help page.
QUrl homeAddress(const AppState &state, const QUrl &registrationPage, const QUrl &helpPage);

// A page of an allowed host whose query or fragment mentions "deleted" (any case).
bool isDeletedProfileAddress(const QUrl &url, const QStringList &allowedHosts);

// scheme://host[:port] of an address, as a browser writes a document's origin.
QString originOf(const QUrl &url);
