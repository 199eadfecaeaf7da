/*
 * Looks for an icon in memory, then in the store, and draws a letter badge when neither has one.
 * record() keeps an icon only if its picture differs from the one in memory, and forget() drops
 * both copies; each announces its change through iconsChanged().
 */
#include "services/siteicons.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr int iconSize = 32;

QIcon letterBadge(const QString &service)
{
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QGuiApplication::palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    // One pixel is left free on each side, a circle of 30 in 32, so that its smoothed edge is not
    // cut off.
    painter.drawEllipse(pixmap.rect().adjusted(1, 1, -1, -1));
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(iconSize / 2);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, siteBadgeLetter(service));
    return QIcon(pixmap);
}

// QIcon has no comparison, so the PNG bytes at one fixed size serve for that as well as for
// storing.
QByteArray pngOf(const QIcon &icon)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(iconSize, iconSize).save(&buffer, "PNG");
    return png;
}

} // namespace

SiteIcons::SiteIcons(SiteIconStore store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{}

QIcon SiteIcons::icon(const QString &key, const QString &service)
{
    if (const auto found = m_icons.constFind(key); found != m_icons.constEnd())
        return *found;
    QPixmap stored;
    if (stored.loadFromData(m_store.load(key), "PNG")) {
        const QIcon icon(stored);
        m_icons.insert(key, icon);
        return icon;
    }
    // The badge is not put into m_icons, so each call draws it in the present palette and looks in
    // the store again.
    return letterBadge(service);
}

void SiteIcons::record(const QString &key, const QIcon &icon)
{
    if (icon.isNull())
        return;
    const QByteArray png = pngOf(icon);
    // With nothing in memory the right side is empty, so the icon counts as new.
    if (png.isEmpty() || png == pngOf(m_icons.value(key)))
        return;
    m_icons.insert(key, icon);
    m_store.save(key, png);
    emit iconsChanged();
}

void SiteIcons::forget(const QString &key)
{
    m_icons.remove(key);
    m_store.remove(key);
    emit iconsChanged();
}
