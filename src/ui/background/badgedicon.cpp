#include "background/badgedicon.h"

#include "theme/badgecolour.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Counts are readable from this size on; smaller icons get the dot.
constexpr int smallestCountSize = 22;

QPixmap badgedPixmap(const QIcon &icon, int size, const ServiceBadge &badge)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    icon.paint(&painter, QRect(0, 0, size, size));
    const int count = size >= smallestCountSize ? badge.count() : 0;
    const qreal diameter = size * (count ? 0.6 : 0.45);
    const QRectF dot(size - diameter, 0, diameter, diameter);
    // A ring of the icon's own transparency keeps the dot apart from any icon colour.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(dot.adjusted(-1, -1, 1, 1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(badgeColour);
    painter.drawEllipse(dot);
    if (count) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(int(diameter * (count > 9 ? 0.55 : 0.75)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(dot, Qt::AlignCenter, count > 99 ? QStringLiteral("99+") : QString::number(count));
    }
    return pixmap;
}

} // namespace

QIcon badgedIcon(const QIcon &icon, const ServiceBadge &badge)
{
    if (!badge.isShown())
        return icon;
    QIcon badged;
    for (const int size : {16, 22, 24, 32, 48, 64})
        badged.addPixmap(badgedPixmap(icon, size, badge));
    return badged;
}

QString badgedServiceName(const QString &service, const ServiceBadge &badge)
{
    const int count = badge.count();
    return count > 0 ? QStringLiteral("%1 (%2)").arg(service).arg(count) : service;
}
