#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class AppState;

// Where an address the browser is asked to load comes from. A service list is outside input,
// so its entries may only name web pages; what the user types may also be a local file or
// the blank page. A script, data, blob, view-source or analytics address never loads from
// either: the engine would run it inside the page that is showing.
enum class AddressSource { serviceList, typed };
bool mayLoad(const QUrl &url, AddressSource source);

// What a typed address means: trimmed of white space and line breaks, "https://" put in
// front unless it starts with http://, https:// or file: (any case) or is about:blank, and
// it must then be an address that may load. None for an empty or unusable text.
std::optional<QUrl> normalizedTypedAddress(const QString &typed);

// The page Home opens: the typed address in URL mode, the registration page during first
// use, else the chosen service, else the help page.
QUrl homeAddress(const AppState &state, const QUrl &registrationPage, const QUrl &helpPage);

// A page of an allowed host whose query or fragment mentions "deleted" (any case).
bool isDeletedProfileAddress(const QUrl &url, const QStringList &allowedHosts);

// scheme://host[:port] of an address, as a browser writes a document's origin.
QString originOf(const QUrl &url);
