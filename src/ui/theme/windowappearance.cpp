/*
 * Switches the whole application between a forced Fusion look and the one the platform supplied.
 * The platform's style name and palette are captured once, and both forced themes go through
 * useFusion(), which changes the style before the palette. Restoring reads the captured values, so
 * the capture has to precede the first change.
 */
#include "theme/windowappearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace WindowAppearance {

namespace {

struct PlatformLook
{
    QString styleName;
    QPalette palette;
};

// What the platform gave the application before anything was forced.
const PlatformLook &platformLook()
{
    // A function-local static is filled on the first call only; later calls return the same values
    // even after a theme has been forced.
    static const PlatformLook look{QApplication::style()->name(), QApplication::palette()};
    return look;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2d, 0x31);
    const QColor base(0x1f, 0x20, 0x23);
    const QColor text(0xec, 0xed, 0xef);
    const QColor disabled(0x80, 0x84, 0x8a);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x42));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x4a, 0x4d, 0x52));
    p.setColor(QPalette::Midlight, QColor(0x42, 0x45, 0x4a));
    p.setColor(QPalette::Mid, QColor(0x30, 0x32, 0x36));
    p.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x3b, 0x82, 0xf6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    p.setColor(QPalette::LinkVisited, QColor(0xc5, 0x8a, 0xf9));
    // Setting a role without a group writes it for every group, so the disabled colours must come
    // after the general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void useFusion(const QPalette &palette)
{
    // An application already on Fusion keeps its style object; going from Light to Dark then
    // changes only the palette.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette);
}

} // namespace

void applyWindowTheme(const QString &appTheme)
{
    // Called before any branch, even though only the last one uses the result, because the other
    // two replace what it records.
    const PlatformLook &platform = platformLook();
    if (appTheme == QLatin1String("Dark")) {
        useFusion(darkPalette());
    } else if (appTheme == QLatin1String("Light")) {
        // Fusion's own palette is its light one.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        // The temporary style only supplies its palette, returned by value, and is destroyed at
        // the end of this branch.
        useFusion(fusion->standardPalette());
    } else {
        if (QApplication::style()->name() != platform.styleName)
            QApplication::setStyle(QStyleFactory::create(platform.styleName));
        QApplication::setPalette(platform.palette);
    }
}

} // namespace WindowAppearance
