#pragma once

#include "services/site.h"

#include <QUrl>

class AppState;

// The first page of a window's browser: the registration page during first use, otherwise
// the remembered service when it is still listed and its address is valid, otherwise again
// the registration page.
QUrl initialBrowserAddress(const AppState &state, const QList<Site> &sites, const QUrl &registrationPage);
