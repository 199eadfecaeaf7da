#include "theme/symbolicon.h"

#include "platform/packageresources.h"

#include <QHash>

QIcon symbolIcon(const PackageResources &resources, const QString &symbol)
{
    static const QHash<QString, QString> themeNames = {
        {QStringLiteral("chevron.left"), QStringLiteral("go-previous")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next")},
        {QStringLiteral("house"), QStringLiteral("go-home")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("xmark"), QStringLiteral("process-stop")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("open-menu")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("avatar-default")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("folder-download")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("folder-download")},
        {QStringLiteral("sparkles"), QStringLiteral("system-software-update")},
        {QStringLiteral("bell"), QStringLiteral("preferences-system-notifications")},
        {QStringLiteral("bell.fill"), QStringLiteral("preferences-system-notifications")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("help-browser")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
    };
    const auto own = resources.path(QStringLiteral("icons/") + symbol, QStringLiteral("svg"));
    const QIcon fallback = own ? QIcon(*own) : QIcon();
    return QIcon::fromTheme(themeNames.value(symbol), fallback);
}
