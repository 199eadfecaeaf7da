/*
 * Turns theme colours, held as fractions, into QColor values, style-sheet text and tinted pixmaps.
 * color() is the base: css() formats its result, and the gradient and button builders compose
 * css() strings. Tinting works apart from style sheets, by recolouring a symbol's pixels.
 */
#include "theme/dialogpalette.h"

#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace DialogPalette {

QColor color(const ThemeColor &c, double opacity)
{
    // `opacity` scales the colour's own alpha, so alpha 0.5 at opacity 0.6 gives 0.3. The clamp
    // follows the multiplication, which keeps the product in range too.
    return QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                            float(std::clamp(c.blue, 0.0, 1.0)),
                            float(std::clamp(c.alpha * opacity, 0.0, 1.0)));
}

QString css(const ThemeColor &c, double opacity)
{
    const QColor q = color(c, opacity);
    // Channels are written as 0 to 255 but alpha as a fraction: opaque pure red at opacity 0.18
    // becomes rgba(255,0,0,0.180).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(q.red())
        .arg(q.green())
        .arg(q.blue())
        .arg(q.alphaF(), 0, 'f', 3);
}

QString verticalGradient(const ThemeColor &top, const ThemeColor &middle, const ThemeColor &bottom)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:1 %3)")
        .arg(css(top), css(middle), css(bottom));
}

QString prominentButton(const ThemeColor &tint, double cornerRadius)
{
    const QString text = css(textColourOn(tint));
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-radius: %3px; padding: 5px 14px; }"
               "QPushButton:pressed { background: %4; }")
        .arg(css(tint), text)
        .arg(cornerRadius)
        .arg(css(tint, 0.75));
}

QString symbolButton(const ThemeColor &ink, const std::optional<ThemeColor> &border)
{
    const QString frame = border ? QStringLiteral("1px solid ") + css(*border, 0.6) : QStringLiteral("none");
    QString look = QStringLiteral("QToolButton { border: %1; border-radius: 5px; padding: 2px; }"
                                  "QToolButton:hover { background: %2; }"
                                  "QToolButton:pressed { background: %3; }")
                       .arg(frame, css(ink, 0.12), css(ink, 0.22));
    // This rule follows the general one and fades the frame from 0.6 to 0.25 when the button is
    // disabled.
    if (border)
        look += QStringLiteral("QToolButton:disabled { border-color: %1; }").arg(css(*border, 0.25));
    return look;
}

QWidget *strip(QWidget *parent, const QString &name, const QString &background)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(name);
    strip->setAttribute(Qt::WA_StyledBackground);
    // Selecting by name keeps the background from cascading to the labels and buttons inside the
    // strip.
    strip->setStyleSheet(QLatin1Char('#') + name + QStringLiteral(" { background: ") + background
                         + QStringLiteral("; }"));
    return strip;
}

QPixmap tinted(const QIcon &symbol, const QColor &colour, int size, qreal devicePixelRatio)
{
    QPixmap pixmap = symbol.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's existing alpha and replaces its colour, so transparent areas and
    // smooth edges survive the fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

QIcon tintedIcon(const QIcon &symbol, const QColor &normal, const QColor &disabled, int size)
{
    QIcon icon;
    // With both modes supplied, the style has no need to generate a disabled look of its own.
    icon.addPixmap(tinted(symbol, normal, size), QIcon::Normal);
    icon.addPixmap(tinted(symbol, disabled, size), QIcon::Disabled);
    return icon;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

void applyTextColours(QWidget *dialog, const DialogThemeColors &colors)
{
    // Starts from the current palette so that the other roles keep their values; child widgets
    // without colours of their own inherit the result.
    QPalette p = dialog->palette();
    p.setColor(QPalette::WindowText, color(colors.text));
    p.setColor(QPalette::Window, color(colors.background1));
    dialog->setPalette(p);
}

} // namespace DialogPalette
