#include "app/processsetup.h"

#include "analytics/analyticsurlschemehandler.h"
#include "app/desktopentry.h"
#include "app/softwarecompositing.h"
#include "platform/freedmemory.h"
#include "platform/x11windowclass.h"

#include "buildconfig.h"

#include <QGuiApplication>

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
    X11WindowClass::install(*qGuiApp, DesktopEntry::id());
}

} // namespace ProcessSetup
