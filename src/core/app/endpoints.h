#pragma once

#include "platform/buildsettings.h"
#include "platform/platform.h"

#include <QString>
#include <QUrl>

#include <optional>

// Every address the application contacts or opens, and the texts that identify the build.
// The server bases come from the build settings; paths, query keys and ports are fixed here.
class Endpoints
{
public:
    // `bundleShortVersion` is the package's short version, absent when the package has none;
    // `platform` decides the registration page's "os" word and the update folders.
    Endpoints(BuildSettings settings, std::optional<QString> bundleShortVersion,
              Platform platform = Platform::current());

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
    const Platform &platform() const { return m_platform; }

private:
    QUrl contentURL(const QString &pathAndQuery) const;
    QUrl registrationURL(const QString &pathAndQuery) const;

    BuildSettings m_settings;
    Platform m_platform;
    QString m_appVersion;
    QUrl m_registrationPageURL;
};
