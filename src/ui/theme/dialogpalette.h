#pragma once

#include "theme/dialogthemecolors.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

class QFrame;
class QIcon;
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
// A small button showing only a symbol drawn in `ink`, framed by `border` where given. Under
// the pointer and held down it is tinted with `ink` itself rather than with the window's
// palette, whose pale hover panel would hide a white symbol in the light window theme.
QString symbolButton(const ThemeColor &ink, const std::optional<ThemeColor> &border = std::nullopt);
// A strip of a dialog (header, footer) painted with `background` (a style-sheet background).
QWidget *strip(QWidget *parent, const QString &name, const QString &background);
// A plain horizontal line between a dialog's parts.
QFrame *divider(QWidget *parent);

// A symbol in one colour: the shape of its drawing filled with `colour`. Symbols are drawn,
// never text, so that none depends on a font having the glyph.
QPixmap tinted(const QIcon &symbol, const QColor &colour, int size, qreal devicePixelRatio = 1.0);
// The symbol in `normal`, and in `disabled` where its button is disabled.
QIcon tintedIcon(const QIcon &symbol, const QColor &normal, const QColor &disabled, int size);

// Text colours for the dialog's own widgets: normal text on the theme's background.
void applyTextColours(QWidget *dialog, const DialogThemeColors &colors);

} // namespace DialogPalette
