#include "theme/toolbutton.h"

#include "theme/badgecolour.h"
#include "theme/dialogpalette.h"

#include <QPainter>

ToolButton::ToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setIconSize(QSize(18, 18));
    setFixedSize(18 + 8, 18 + 10);
    setAutoRaise(true);
}

void ToolButton::setRedDot(bool shown)
{
    if (m_redDot == shown)
        return;
    m_redDot = shown;
    update();
}

void ToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    painter.setOpacity(pressed ? 0.75 : 1.0);
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = pressed ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
    fill.setAlphaF(pressed ? 0.25 : 0.01);
    painter.setBrush(fill);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.5));
    painter.drawRoundedRect(frame, 6, 6);
    // The symbols are drawn in the palette's button text colour, the disabled one for a
    // disabled button: the style's generated disabled look lightens a dark glyph, so on a dark
    // palette it would read brighter than an enabled one.
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText);
    painter.drawPixmap(QRect((width() - 18) / 2, (height() - 18) / 2, 18, 18),
                       DialogPalette::tinted(icon(), ink, 18, devicePixelRatioF()));
    if (m_redDot) {
        painter.setOpacity(1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeColour);
        // Centred on the top-trailing corner, then moved 4 points left and 4 points down.
        painter.drawEllipse(QRectF(width() - 8, 0, 8, 8));
    }
}
