#pragma once

#include "platform/buildsettings.h"

#include <QString>

// The build's settings with every server the application talks to (registration pages,
// content, store lookup, analytics collection) on `base`, a server the test started on this
// host, so that no test reaches a real server. The registration pages come from
// `registrationBase` when one is given.
BuildSettings localServerSettings(const QString &base, const QString &registrationBase = {});
