#include "analytics/analyticsurlschemehandler.h"
#include "app/nimbrelapp.h"


#include "buildconfig.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AnalyticsURLSchemeHandler::registerScheme();
    QApplication application(argc, argv);

    NimbrelApp nimbrel(NimbrelApp::Services::standard());
    nimbrel.showMainWindow();
    return application.exec();
}
