#pragma once

#include <QString>
#include <QUrl>

// The text rules of the about dialog.
namespace AboutText {

// "Version " + version + "  |  " + the build date.
QString versionLine(const QString &version);
// mailto: with the support subject.
QUrl supportMailURL(const QString &supportAddress);
// The links are white on the "default" and "dark" dialog themes (any case), else the theme's text colour.
bool linksAreWhite(const QString &dialogTheme);

} // namespace AboutText
