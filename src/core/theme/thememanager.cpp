/*
 * Resolves a theme name to a theme and renders it as CSS variables or native dialog colours.
 * Requests by name pass through lookUpTheme, which falls back step by step and so always has a
 * theme to return. The built-in CSS values are not stored in the theme: themeCSS fills them in for
 * absent fields while it writes the block.
 */
#include "theme/thememanager.h"

#include "platform/text.h"

#include <QHash>

ThemeManager::ThemeManager(PackageResources resources, QObject *parent)
    : QObject(parent)
    , m_resources(std::move(resources))
{}

QString ThemeManager::normalizedThemeName(const QString &name)
{
    // The replacements come before the alias lookup because the aliases are spelled in the
    // normalized form: "Nimbrel-Theme" becomes "nimbrel_theme" and then "nimbrel".
    QString normalized = trimmedBlanksAndTabs(name).toLower();
    normalized.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));

    static const QHash<QString, QString> aliases = {
        {QStringLiteral("nimbrel_colors"), QStringLiteral("nimbrel")},
        {QStringLiteral("nimbrel_theme"), QStringLiteral("nimbrel")},
        {QStringLiteral("nimbr"), QStringLiteral("nimbrel")},
    };
    // A name without an alias is returned in its normalized form. The lookup is a single step, so
    // an alias must point straight at the final name.
    return aliases.value(normalized, normalized);
}

std::optional<ThemeJSON> ThemeManager::loadTheme(const QString &name) const
{
    // The name comes from the settings file, which the user may edit: it names one file of
    // the themes folder and can reach no other folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const auto bytes = m_resources.read(QStringLiteral("themes/") + name, QStringLiteral("json"));
    if (!bytes)
        return std::nullopt;
    // A file that is there but does not decode gives none, like a missing one, so lookUpTheme goes
    // on to its next choice.
    return ThemeJSON::decode(*bytes);
}

ThemeJSON ThemeManager::lookUpTheme(const QString &name) const
{
    if (auto theme = loadTheme(normalizedThemeName(name)))
        return *theme;
    if (auto theme = loadTheme(QStringLiteral("default")))
        return *theme;
    return ThemeJSON();
}

QString ThemeManager::themeCSS(const QString &themeName) const
{
    return themeCSS(lookUpTheme(themeName));
}

QString ThemeManager::themeCSS(const ThemeJSON &theme)
{
    // An absent section is replaced by one with all fields absent, so the entries below need not
    // ask whether the section exists.
    const ThemeJSON::Colors c = theme.colors.value_or(ThemeJSON::Colors());
    const ThemeJSON::Spacing s = theme.spacing.value_or(ThemeJSON::Spacing());
    const ThemeJSON::Effects e = theme.effects.value_or(ThemeJSON::Effects());
    // The fallback works shade by shade: a background list holding only "#111111" sets --bg-1 to
    // it, while --bg-2 and --bg-3 keep their built-in values. Shades after the third are ignored.
    const auto at = [](const std::optional<QStringList> &list, int index, const char *fallback) {
        return list && list->size() > index ? list->at(index) : QString::fromLatin1(fallback);
    };
    // Only an absent field falls back; an empty text counts as a value and is written as it is.
    const auto text = [](const std::optional<QString> &value, const char *fallback) {
        return value.value_or(QString::fromLatin1(fallback));
    };
    const auto px = [](const std::optional<int> &value, int fallback) -> QString {
        return QString::number(value.value_or(fallback)) + QStringLiteral("px");
    };

    // A list rather than a map, so the variables come out in this order each time. Fallbacks such
    // as var(--text) are resolved by the page, so a theme that sets only its text colour changes
    // the heading and content text with it. The donate button takes the secondary button's colour
    // before its own built-in one: a theme with only buttonSecondary "#123456" gets that for both.
    const QList<std::pair<const char *, QString>> entries = {
        {"--bg-1", at(c.background, 0, "#565B61")},
        {"--bg-2", at(c.background, 1, "#4B5057")},
        {"--bg-3", at(c.background, 2, "#40454B")},
        {"--card-1", at(c.card, 0, "#3D5063")},
        {"--card-2", at(c.card, 1, "#476070")},
        {"--card-3", at(c.card, 2, "#516375")},
        {"--card-border", text(c.cardBorder, "rgba(81,99,117,0.8)")},
        {"--list-background", text(c.listBackground, "var(--card-2)")},
        {"--text", text(c.text, "#ffffff")},
        {"--text-muted", text(c.textMuted, "#d0d0d0")},
        {"--content-text", text(c.contentText, "var(--text)")},
        {"--content-background", text(c.contentBackground, "transparent")},
        {"--link", text(c.link, "#d0ecff")},
        {"--btn-primary", text(c.buttonPrimary, "#2F92F5")},
        {"--btn-donate", text(c.buttonDonate ? c.buttonDonate : c.buttonSecondary, "#F7D700")},
        {"--btn-donate-text", text(c.buttonDonateText, "#ffffff")},
        {"--btn-secondary", text(c.buttonSecondary, "#F7D700")},
        {"--btn-secondary-text", text(c.buttonSecondaryText, "#1a1a1a")},
        {"--btn-bevel-light", text(c.buttonBevelLight, "rgba(255,255,255,0.45)")},
        {"--btn-bevel-dark", text(c.buttonBevelDark, "rgba(0,0,0,0.45)")},
        {"--btn-bevel-dark-right", text(c.buttonBevelDarkRight, "rgba(0,0,0,0.35)")},
        {"--heading-text", text(c.headingText, "var(--text)")},
        {"--heading-text-shadow", text(c.headingTextShadow, "none")},
        {"--spacing-padding", px(s.padding, 15)},
        {"--spacing-card-padding", text(s.cardPadding, "20px 26px")},
        {"--spacing-gap", px(s.gap, 8)},
        {"--spacing-radius", px(s.borderRadius, 14)},
        {"--spacing-btn-radius", px(s.buttonBorderRadius, 8)},
        {"--card-box-shadow", text(e.cardBoxShadow, "0 8px 32px rgba(0,0,0,0.2)")},
        {"--btn-box-shadow", text(e.btnBoxShadow, "none")},
    };
    QStringList pairs;
    for (const auto &[name, value] : entries)
        pairs.append(QLatin1String(name) + QLatin1Char(':') + value);
    return QStringLiteral("<style id=\"theme-vars\">:root{") + pairs.join(QLatin1Char(';'))
           + QStringLiteral("}</style>");
}

DialogThemeColors ThemeManager::dialogColors(const QString &themeName) const
{
    return dialogColorsFor(lookUpTheme(themeName));
}
