#pragma once

#include "platform/packageresources.h"
#include "theme/dialogthemecolors.h"
#include "theme/themejson.h"

#include <QObject>

// Dialog themes: looked up by name among the package's theme files, turned into the CSS
// variable block of the pages the application renders and into native dialog colours.
// It keeps nothing: every request reads the theme file again.
class ThemeManager : public QObject
{
    Q_OBJECT

public:
    explicit ThemeManager(PackageResources resources, QObject *parent = nullptr);

    // Trimmed, lower-cased, blanks and hyphens as underscores, then the aliases.
    static QString normalizedThemeName(const QString &name);
    std::optional<ThemeJSON> loadTheme(const QString &name) const;
    // The named theme, else the "default" file, else the built-in theme (all fields absent).
    ThemeJSON lookUpTheme(const QString &name) const;

    // <style id="theme-vars">:root{--bg-1:…;…}</style>, on one line.
    QString themeCSS(const QString &themeName) const;
    static QString themeCSS(const ThemeJSON &theme);
    DialogThemeColors dialogColors(const QString &themeName) const;

private:
    PackageResources m_resources;
};
