/*
 * Sets process-wide Qt state in steps around the creation of the application object.
 * beforeApplication() uses static setters and registrations that need no such object, while
 * afterApplication() dereferences qGuiApp and installTranslations() makes its translators children
 * of qApp, so both need the object to exist.
 */
#include "app/processsetup.h"

#include "analytics/analyticsurlschemehandler.h"
#include "app/desktopentry.h"
#include "app/softwarecompositing.h"
#include "platform/appfolders.h"
#include "platform/freedmemory.h"
#include "platform/packageresources.h"
#include "platform/x11windowclass.h"
#include "spelling/enginedictionaries.h"

#include "buildconfig.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ProcessSetup {

void beforeApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestmoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    // Qt takes this attribute into account while the application object is constructed; set later,
    // there would be no global share context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AnalyticsURLSchemeHandler::registerScheme();
    FreedMemory::returnToSystem();
}

void afterApplication()
{
    SoftwareCompositing::chooseForThisDisplay();
    X11WindowClass::install(*qGuiApp, DesktopEntry::id());
    const QString data = AppFolders::standard().nimbrelData();
    // An empty data folder stays an empty path; appending to it would give "/dictionaries" at the
    // root of the file system.
    EngineDictionaries::prepare(
        PackageResources::forRunningApplication().builtFolder(QStringLiteral("dictionaries")),
        data.isEmpty() ? QString() : data + QStringLiteral("/dictionaries"));
}

void installTranslations()
{
    const QLocale locale = QLocale::system();
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString ours = PackageResources::forRunningApplication().builtFolder(
        QStringLiteral("translations"));
    // Qt's own (dialogs, shortcuts, the layout direction), the engine's (its context menu), ours.
    const std::pair<QString, QString> catalogues[] = {{QStringLiteral("qt"), qtFolder},
                                                      {QStringLiteral("qtwebengine"), qtFolder},
                                                      {QStringLiteral("nimbrel"), ours}};
    // For a German locale the names tried include "nimbrel_de". Qt asks the translator installed
    // last first, so the program's own texts take precedence. A catalogue that does not load is
    // deleted at once and the others still count.
    for (const auto &[name, folder] : catalogues) {
        auto *translator = new QTranslator(qApp);
        if (translator->load(locale, name, QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace ProcessSetup
