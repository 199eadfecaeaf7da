#pragma once

#include "platform/buildsettings.h"

#include <QString>
#include <QUrl>

#include <optional>

// Every address the application contacts or opens, and the texts that identify the build.
// The server bases come from the build settings; paths, query keys and ports are fixed here.
class Endpoints
{
public:
    // `bundleShortVersion` is the package's short version, absent when the package has none.
    Endpoints(BuildSettings settings, std::optional<QString> bundleShortVersion);

    // The package's short version, or the empty text.
    QString appVersion() const { return m_appVersion; }
    static QString buildDate();

    QUrl registrationPageURL() const;
    QUrl helpPageURL() const;
    QUrl deviceRegisterURL() const;
    QUrl deviceBindURL() const;
    QUrl pendingNotificationsURL() const;
    QUrl notificationsAckURL() const;
    QUrl sitesURL() const;
    QUrl sitesWhatsNewURL() const;
    QUrl appWhatsNewBaseURL() const;
    QUrl appFilesBaseURL() const;
    QUrl privacyPolicyURL() const;
    QUrl privacyUsageDataURL() const;
    QUrl storeProductURL() const;
    QUrl storeLookupURL() const;
    QUrl donationURL() const;

    const BuildSettings &settings() const { return m_settings; }

private:
    QUrl contentURL(const char *pathAndQuery) const;
    QUrl registrationURL(const char *pathAndQuery) const;

    BuildSettings m_settings;
    QString m_appVersion;
    QUrl m_registrationPageURL;
};
