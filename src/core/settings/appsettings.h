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
    // How many service pages stay open, and after how many seconds a hidden one is frozen.
    // Absent in files written before pages were kept; read through KeptPagesLimits.
    std::optional<QString> KeepServicesOpen;
    std::optional<QString> FreezeHiddenPagesAfter;
    // The folder of the saved conversations; absent: the default library folder.
    std::optional<QString> LibraryFolder;
    // Life in the background: closing the window hides it ("On"), Nimbrel starts when the
    // user logs in ("On"), and Do Not Disturb (see DoNotDisturb). Absent in older files: off.
    std::optional<QString> KeepRunningInBackground;
    std::optional<QString> StartAtLogin;
    std::optional<QString> DoNotDisturb;
    // Spell checking while typing: "On" or "Off" (absent is on), and the chosen dictionaries
    // as codes separated by commas (absent: the languages of the user's locale). Read through
    // SpellingLanguages.
    std::optional<QString> SpellCheck;
    std::optional<QString> SpellCheckLanguages;
    // The proxy: "None", "HTTP" or "SOCKS5" (absent: the desktop's proxy settings), and a manual
    // proxy's host, port (as text) and optional user name. Read through ProxyChoice.
    std::optional<QString> ProxyMode;
    std::optional<QString> ProxyHost;
    std::optional<QString> ProxyPort;
    std::optional<QString> ProxyUser;
    // Which of those two the file held as JSON numbers rather than texts: each is written back
    // in the form it was read in.
    struct NumberForms
    {
        bool KeepServicesOpen = false;
        bool FreezeHiddenPagesAfter = false;
        bool operator==(const NumberForms &) const = default;
    } writtenAsNumbers;

    bool operator==(const AppSettings &) const = default;

    static bool isOn(const QString &switchText) { return switchText == QLatin1String("On"); }
    static bool isOn(const std::optional<QString> &switchText) { return switchText && isOn(*switchText); }

    // The four text members are required strings; SitesSourceUrl may be missing or null.
    // The page-keeping and spelling members are taken when they are strings, and the page-keeping
    // ones also when they are numbers (a number as its text); otherwise they are left absent, so
    // that a stray value there never resets the user's other settings. Other members are ignored.
    // None when the document breaks any of these rules.
    static std::optional<AppSettings> decode(const QByteArray &json);
    // Members sorted by key, two-space indentation, " : " between key and value, forward
    // slashes escaped, no trailing newline; optional members left out when absent. A
    // page-keeping member read as a number is written as one while its text is a number.
    QByteArray encode() const;
};
