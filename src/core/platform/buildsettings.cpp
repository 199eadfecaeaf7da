/*
 * Builds the settings in two layers: the macros of buildconfig.h fill every field, then non-empty
 * environment variables replace fields one by one. The result is a plain copy, so later changes to
 * the environment do not reach it.
 */
#include "platform/buildsettings.h"

#include "buildconfig.h"

BuildSettings BuildSettings::compiledDefaults()
{
    // Values are matched to fields by position: keep the header's order, as a swap of two QStrings
    // would still compile.
    return {
        QStringLiteral(NIMBREL_DEFAULT_CONTENT_SERVER),
        QStringLiteral(NIMBREL_DEFAULT_REGISTRATION_SERVER),
        QStringLiteral(NIMBREL_DEFAULT_STORE_LOOKUP_SERVER),
        QStringLiteral(NIMBREL_DEFAULT_STORE_APP_ID),
        QStringLiteral(NIMBREL_DEFAULT_DONATION_ACCOUNT),
        QStringLiteral(NIMBREL_DEFAULT_SUPPORT_ADDRESS),
        QStringLiteral(NIMBREL_DEFAULT_GA4_ENDPOINT),
        QStringLiteral(NIMBREL_DEFAULT_GA4_MEASUREMENT_ID),
    };
}

BuildSettings BuildSettings::fromEnvironment(const QProcessEnvironment &environment)
{
    BuildSettings settings = compiledDefaults();
    const auto override = [&environment](QString &field, const QString &variable) {
        const QString value = environment.value(variable);
        // An unset and an empty variable look alike here, so setting one to nothing keeps the
        // compiled value.
        if (!value.isEmpty())
            field = value;
    };
    override(settings.contentServer, QStringLiteral("NIMBREL_CONTENT_SERVER"));
    override(settings.registrationServer, QStringLiteral("NIMBREL_REGISTRATION_SERVER"));
    override(settings.storeLookupServer, QStringLiteral("NIMBREL_STORE_LOOKUP_SERVER"));
    override(settings.storeAppId, QStringLiteral("NIMBREL_STORE_APP_ID"));
    override(settings.donationAccount, QStringLiteral("NIMBREL_DONATION_ACCOUNT"));
    override(settings.supportAddress, QStringLiteral("NIMBREL_SUPPORT_ADDRESS"));
    override(settings.ga4Endpoint, QStringLiteral("NIMBREL_GA4_ENDPOINT"));
    override(settings.ga4MeasurementId, QStringLiteral("NIMBREL_GA4_MEASUREMENT_ID"));
    return settings;
}
