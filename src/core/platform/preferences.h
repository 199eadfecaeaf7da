#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace PreferenceKeys {
inline const QString firstUse = QStringLiteral("FirstUse");
inline const QString siteIndex = QStringLiteral("siteIndex");
inline const QString analyticsConsentShown = QStringLiteral("AnalyticsConsentShown");
inline const QString pushInstallId = QStringLiteral("push_install_id");
inline const QString pushBindingToken = QStringLiteral("push_binding_token");
inline const QString analyticsClientId = QStringLiteral("AnalyticsClientId");
inline const QString lastFileFolder = QStringLiteral("LastFileFolder");
inline const QString olderEngineNoticeShown = QStringLiteral("OlderEngineNoticeShown");
inline const QString mutedServices = QStringLiteral("MutedServices");
} // namespace PreferenceKeys

// The per-user key-value store for the application's small state.
class Preferences
{
public:
    explicit Preferences(std::unique_ptr<QSettings> settings);

    // The user's own store (organization "Kestmoor", application "Nimbrel").
    static std::unique_ptr<Preferences> standard();
    // A store in one INI file, for trial runs and tests.
    static std::unique_ptr<Preferences> atPath(const QString &iniFile);

    // The value when the key holds a Bool in any of the forms the platform stores one in
    // (a real bool from a plist, the text "true"/"false" from an INI file); otherwise none.
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    QStringList stringListValue(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);
    void sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
