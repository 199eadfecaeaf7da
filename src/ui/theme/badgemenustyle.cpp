/*
 * Draws menu items whose text ends in the badge marker in two passes: the base style paints the
 * item without the marker, then a red circle is painted where the marker would have stood. Other
 * controls pass straight through.
 */
#include "theme/badgemenustyle.h"

#include "theme/badgecolour.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

void BadgeMenuStyle::install(QMenu &menu)
{
    // Built from the style's name, so it wraps a fresh instance and leaves the menu's current
    // style alone. The menu doesn't own a style set on it, hence the parent.
    auto *style = new BadgeMenuStyle(menu.style()->name());
    style->setParent(&menu);
    menu.setStyle(style);
}

void BadgeMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element != CE_MenuItem || !item || !item->text.endsWith(badgeDot)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem plain(*item);
    plain.text.chop(badgeDot.size());
    QProxyStyle::drawControl(element, &plain, painter, widget);
    const QFontMetrics metrics(item->font);
    const int textStart = item->rect.left() + item->maxIconWidth + 12;
    const int x = textStart + metrics.horizontalAdvance(plain.text)
                  + metrics.horizontalAdvance(QLatin1Char(' '));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeColour);
    // A font 20 high gives a dot of 10; one 10 high gives 6, not 5.
    const int size = std::max(6, metrics.height() / 2);
    painter->drawEllipse(QRect(x, item->rect.center().y() - size / 2, size, size));
    painter->restore();
}
