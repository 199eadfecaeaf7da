#include "theme/symbolicon.h"

#include "platform/packageresources.h"

#include <QCoreApplication>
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
    const QString themeName = themeNames.value(symbol);
    // Each symbol is looked up in the theme and read from its file once: toolbars ask again on
    // every change of their state, also while the first page loads. A theme icon follows a
    // change of the desktop's theme by itself.
    static QHash<QString, QIcon> made;
    const QString key = themeName + QLatin1Char('\n') + own.value_or(QString());
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    // Icons go with the application object, not with the program's static data after it.
    if (made.isEmpty())
        qAddPostRoutine([] { made.clear(); });
    const QIcon fallback = own ? QIcon(*own) : QIcon();
    return made.insert(key, QIcon::fromTheme(themeName, fallback)).value();
}
