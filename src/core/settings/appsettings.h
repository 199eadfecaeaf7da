#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The user's settings, all texts. The switches hold "On" or "Off"; a reader treats a switch as
// on only when it is exactly "On". Values are kept as loaded, never normalised.
struct AppSettings
{
    QString AllowSiteListUpdates = QStringLiteral("On");
    QString AnalyticsEnabled = QStringLiteral("On");
    QString AppTheme = QStringLiteral("System");
    QString DialogTheme = QStringLiteral("default");
    std::optional<QString> SitesSourceUrl;

    bool operator==(const AppSettings &) const = default;

    static bool isOn(const QString &switchText) { return switchText == QLatin1String("On"); }

    // The four text members are required strings; SitesSourceUrl may be missing or null.
    // Other members are ignored. None when the document breaks any of these rules.
    static std::optional<AppSettings> decode(const QByteArray &json);
    // Members sorted by key, two-space indentation, " : " between key and value, forward
    // slashes escaped, no trailing newline; SitesSourceUrl left out when absent.
    QByteArray encode() const;
};
