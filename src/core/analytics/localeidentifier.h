#pragma once

#include <QString>

// A POSIX locale name ("de_DE.UTF-8", "fr", "sr_RS@latin") as the collection service's "ul"
// item takes it: without codeset and modifier, "_" as "-", lower case. A name without a region
// keeps none. The C and POSIX locales, and no name at all, give "en-us", the web engine's own
// default language.
QString collectionLocaleIdentifier(const QString &localeName);

// The locale the user's environment names for messages: LC_ALL, else LC_MESSAGES, else LANG,
// read at each call; where none of them is set (a desktop that does not use them), the
// platform's own locale name.
QString currentLocaleName();
