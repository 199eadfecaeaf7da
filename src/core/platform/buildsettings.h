#pragma once

#include <QProcessEnvironment>
#include <QString>

// The values a build is configured with: the maker's servers and account identifiers.
// Each one can be replaced at run time by the environment variable of the same name, so a
// developer, a test or the local development server can point the application elsewhere.
struct BuildSettings
{
    QString contentServer;      // NIMBREL_CONTENT_SERVER: scheme, host and port
    QString registrationServer; // NIMBREL_REGISTRATION_SERVER
    QString storeLookupServer;  // NIMBREL_STORE_LOOKUP_SERVER
    QString storeAppId;         // NIMBREL_STORE_APP_ID
    QString donationAccount;    // NIMBREL_DONATION_ACCOUNT
    QString supportAddress;     // NIMBREL_SUPPORT_ADDRESS
    QString ga4Endpoint;        // NIMBREL_GA4_ENDPOINT
    QString ga4MeasurementId;   // NIMBREL_GA4_MEASUREMENT_ID

    static BuildSettings compiledDefaults();
    static BuildSettings fromEnvironment(
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
