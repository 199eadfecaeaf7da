#pragma once

#include "theme/dialogthemecolors.h"

#include <QColor>
#include <QString>

class QWidget;

// Dialog theme colours in the widgets' terms.
namespace DialogPalette {

QColor color(const ThemeColor &c, double opacity = 1.0);
// A CSS colour for style sheets.
QString css(const ThemeColor &c, double opacity = 1.0);
// A top-to-bottom gradient through three colours, as a style-sheet background.
QString verticalGradient(const ThemeColor &top, const ThemeColor &middle, const ThemeColor &bottom);
// A prominent button tinted with `tint`, white or black text as the tint needs.
QString prominentButton(const ThemeColor &tint, double cornerRadius);
// Text colours for the dialog's own widgets: normal text on the theme's background.
void applyTextColours(QWidget *dialog, const DialogThemeColors &colors);

} // namespace DialogPalette
