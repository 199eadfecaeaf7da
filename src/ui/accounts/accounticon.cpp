/*
 * Marks a service icon with a letter so that accounts of one service can be told apart.
 * selectorEntryIcon fetches the icon for the entry's page and hands it to accountIcon only when
 * the entry has an account id, and accountIcon has markedPixmap paint one pixmap per size.
 */
#include "accounts/accounticon.h"

#include "services/siteiconstore.h"
#include "services/siteicons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

QPixmap markedPixmap(const QIcon &serviceIcon, int size, const QString &accountName)
{
    // The icon may give a pixmap of another size than asked, or a null one. Either way the mark
    // needs an exact square to be placed in, so the picture is stretched onto a transparent one.
    QPixmap pixmap = serviceIcon.pixmap(size, size);
    if (pixmap.size() != QSize(size, size)) {
        QPixmap fitted(size, size);
        fitted.fill(Qt::transparent);
        QPainter(&fitted).drawPixmap(fitted.rect(), pixmap);
        pixmap = fitted;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QGuiApplication::palette();
    const qreal mark = size * 0.55;
    // Lower left corner: at size 32 the mark is 17.6 wide and starts 14.4 down, with a ring 2 wide
    // and a letter of 10 pixels. At 16 the letter would come to 5 pixels, so the minimum of 6
    // applies.
    const QRectF circle(0, size - mark, mark, mark);
    // A ring of the window's colour keeps the mark apart from the icon under it.
    painter.setPen(QPen(palette.color(QPalette::Window), qMax(1.0, size / 16.0)));
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(qMax(6, int(mark * 0.6)));
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.drawText(circle, Qt::AlignCenter, siteBadgeLetter(accountName));
    return pixmap;
}

} // namespace

QIcon accountIcon(const QIcon &serviceIcon, const QString &accountName)
{
    QIcon marked;
    for (const int size : {16, 22, 24, 32, 48, 64})
        marked.addPixmap(markedPixmap(serviceIcon, size, accountName));
    return marked;
}

QIcon selectorEntryIcon(SiteIcons &icons, const SelectorEntry &entry)
{
    const QIcon own = icons.icon(selectorEntryPageKey(entry), entry.site.service);
    return entry.accountId.isEmpty() ? own : accountIcon(own, entry.accountName);
}
