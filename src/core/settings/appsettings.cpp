/*
 * Reads the settings from a JSON object and writes them back as JSON text built by hand. Two
 * settings may be stored as a number or as a string; both are held as text, and writtenAsNumbers
 * remembers the form so that encode can repeat it. decode ignores keys it does not know and encode
 * writes only its own, so unknown keys do not survive a round trip.
 */
#include "settings/appsettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

#include <map>
#include <tuple>

namespace {

QByteArray jsonString(const QString &text)
{
    // Escaping is done on the UTF-16 text and encoded once at the end, so that characters
    // outside the basic plane (surrogate pairs) come out as valid UTF-8.
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate without its partner has no UTF-8 form; escaped, it reads back the same.
        const bool pairedHigh = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const bool pairedLow = c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
        if (c.isSurrogate() && !pairedHigh && !pairedLow) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        // JSON does not require this escape and it reads back as a plain slash; it only shapes the
        // written text, "a/b" becoming "a\/b".
        case '/': out += QLatin1String("\\/"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out.toUtf8();
}

// A number as the settings' texts hold it: whole numbers without a fraction or exponent.
QString numberText(double value)
{
    // The limit keeps the cast within qint64 and within the whole numbers a double holds exactly.
    // So 10.0 gives "10", while 2.5 takes the shortest form that reads back as the same value.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The JSON number a text stands for, when it is one.
std::optional<QByteArray> jsonNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return numberText(value).toLatin1();
}

} // namespace

std::optional<AppSettings> AppSettings::decode(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    AppSettings settings;
    // A key that is absent or not a string fails, and one failure among the four required keys
    // rejects the whole document.
    const auto requiredText = [&object](const char *key, QString &field) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            return false;
        field = value.toString();
        return true;
    };
    if (!requiredText("AllowSiteListUpdates", settings.AllowSiteListUpdates)
        || !requiredText("AnalyticsEnabled", settings.AnalyticsEnabled)
        || !requiredText("AppTheme", settings.AppTheme) || !requiredText("DialogTheme", settings.DialogTheme))
        return std::nullopt;

    // Three cases: a string is taken, an absent key or null leaves the field untouched, and
    // another type, such as a number, rejects the document.
    const QJsonValue source = object.value(QLatin1String("SitesSourceUrl"));
    if (source.isString())
        settings.SitesSourceUrl = source.toString();
    else if (!source.isUndefined() && !source.isNull())
        return std::nullopt;

    // 5 and "5" both give the text "5", but only the first sets asNumber. Another type, such as
    // true, leaves the field as it was and does not reject the document.
    const auto numericSetting = [&object](const char *key, std::optional<QString> &field, bool &asNumber) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString())
            field = value.toString();
        asNumber = value.isDouble();
        if (asNumber)
            field = numberText(value.toDouble());
    };
    numericSetting("KeepServicesOpen", settings.KeepServicesOpen, settings.writtenAsNumbers.KeepServicesOpen);
    numericSetting("FreezeHiddenPagesAfter", settings.FreezeHiddenPagesAfter,
                   settings.writtenAsNumbers.FreezeHiddenPagesAfter);
    // More lenient than requiredText: a value of the wrong type is treated like an absent key.
    const auto optionalText = [&object](const char *key, std::optional<QString> &field) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString())
            field = value.toString();
    };
    optionalText("LibraryFolder", settings.LibraryFolder);
    optionalText("KeepRunningInBackground", settings.KeepRunningInBackground);
    optionalText("StartAtLogin", settings.StartAtLogin);
    optionalText("DoNotDisturb", settings.DoNotDisturb);
    optionalText("SpellCheck", settings.SpellCheck);
    optionalText("SpellCheckLanguages", settings.SpellCheckLanguages);
    optionalText("ProxyMode", settings.ProxyMode);
    optionalText("ProxyHost", settings.ProxyHost);
    optionalText("ProxyPort", settings.ProxyPort);
    optionalText("ProxyUser", settings.ProxyUser);
    return settings;
}

QByteArray AppSettings::encode() const
{
    // Each member's value as it is written.
    std::map<QByteArray, QByteArray> members = {
        {"AllowSiteListUpdates", jsonString(AllowSiteListUpdates)},
        {"AnalyticsEnabled", jsonString(AnalyticsEnabled)},
        {"AppTheme", jsonString(AppTheme)},
        {"DialogTheme", jsonString(DialogTheme)},
    };
    // The tuples hold references to the members, not copies. The flag says whether to try writing
    // the value as a number; an unset value is left out of the output altogether.
    const std::tuple<const char *, const std::optional<QString> &, bool> optionalMembers[] = {
        {"SitesSourceUrl", SitesSourceUrl, false},
        {"KeepServicesOpen", KeepServicesOpen, writtenAsNumbers.KeepServicesOpen},
        {"FreezeHiddenPagesAfter", FreezeHiddenPagesAfter, writtenAsNumbers.FreezeHiddenPagesAfter},
        {"LibraryFolder", LibraryFolder, false},
        {"KeepRunningInBackground", KeepRunningInBackground, false},
        {"StartAtLogin", StartAtLogin, false},
        {"DoNotDisturb", DoNotDisturb, false},
        {"SpellCheck", SpellCheck, false},
        {"SpellCheckLanguages", SpellCheckLanguages, false},
        {"ProxyMode", ProxyMode, false},
        {"ProxyHost", ProxyHost, false},
        {"ProxyPort", ProxyPort, false},
        {"ProxyUser", ProxyUser, false},
    };
    for (const auto &[key, value, asNumber] : optionalMembers) {
        if (!value)
            continue;
        // The text may have changed since it was read as a number. With the flag set, "5" is
        // written as 5, but a text that is no number is written as a string, which keeps the
        // output valid JSON.
        const std::optional<QByteArray> number = asNumber ? jsonNumber(*value) : std::nullopt;
        members.emplace(key, number ? *number : jsonString(*value));
    }

    QByteArray out = "{\n";
    bool first = true;
    // The map yields its keys in byte order, so the output does not depend on the order of the
    // lists above. Keys are written without escaping and must therefore stay plain names.
    for (const auto &[key, value] : members) {
        if (!first)
            out += ",\n";
        first = false;
        out += "  \"" + key + "\" : " + value;
    }
    return out + "\n}";
}
