#pragma once

#include <QString>
#include <QStringList>

// The Accept-Language header for the user's languages, most preferred first (as
// QLocale::uiLanguages() lists them): "de-AT,de;q=0.9,en-GB;q=0.8,en;q=0.7". A regional
// tag is followed by its language alone unless the list names that language itself.
// Empty when no language is usable (the "C" locale), so the engine's own default stays.
QString acceptLanguageHeader(const QStringList &uiLanguages);
