/*
 * Starts from the compiled defaults and replaces only the server addresses, so the other settings
 * stay as built.
 */
#include "localsettings.h"

BuildSettings localServerSettings(const QString &base, const QString &registrationBase)
{
    BuildSettings settings = BuildSettings::compiledDefaults();
    settings.contentServer = settings.storeLookupServer = base;
    settings.registrationServer = registrationBase.isEmpty() ? base : registrationBase;
    settings.ga4Endpoint = base + QStringLiteral("/g/collect");
    return settings;
}
