#include "app/processsetup.h"

#include "analytics/analyticsurlschemehandler.h"
#include "app/softwarecompositing.h"
#include "platform/appfolders.h"
#include "platform/freedmemory.h"
#include "platform/packageresources.h"
#include "spelling/enginedictionaries.h"

#include "buildconfig.h"

#include <QCoreApplication>

namespace ProcessSetup {

void beforeApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AnalyticsURLSchemeHandler::registerScheme();
    FreedMemory::returnToSystem();
}

void afterApplication()
{
    SoftwareCompositing::chooseForThisDisplay();
    const QString data = AppFolders::standard().nimbrelData();
    EngineDictionaries::prepare(
        PackageResources::forRunningApplication().builtFolder(QStringLiteral("dictionaries")),
        data.isEmpty() ? QString() : data + QStringLiteral("/dictionaries"));
}

} // namespace ProcessSetup
