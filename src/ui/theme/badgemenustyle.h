#pragma once

#include <QProxyStyle>
#include <QString>

class QMenu;

// A menu entry whose text ends in this shows a badge: the style draws it as a red dot.
inline const QString badgeDot = QStringLiteral(" \u25CF");

// Draws the badge dot that ends a menu item's text in red and smaller, as a badge reads.
class BadgeMenuStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Gives `menu` this style over the one it has; the style lives as long as the menu.
    static void install(QMenu &menu);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
};
