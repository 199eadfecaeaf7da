/*
 * Wires the managers to one local server through their initializers, which depend on the
 * declaration order in the class.
 */
#include "managerstack.h"

#include "buildconfig.h"
#include "localsettings.h"

namespace {

// Runs while buildSettings is initialized. m_started must be declared earlier, or its own
// initializer would set it back to false.
BuildSettings startedAndPointedAt(TestHttpServer &server, bool &started)
{
    started = server.start();
    return localServerSettings(server.base());
}

} // namespace

ManagerStack::ManagerStack(const Platform &platform)
    : buildSettings(startedAndPointedAt(server, m_started))
    , endpoints(buildSettings, QStringLiteral(NIMBREL_VERSION), platform)
    , preferences(profile.openPreferences())
    , settings(folders)
    , sites(folders, profile.resources(), http, endpoints)
    , updates(http, endpoints)
    , notifications(http, endpoints, *preferences, secrets)
    , analytics(QStringLiteral("1_rel"), QStringLiteral(NIMBREL_VERSION))
    , refresh(clock, &notifications, [] { return 1.0; })
{}

ManagerStack::~ManagerStack()
{
    // Sleepers and requests end here, while the managers they may use still exist.
    clock.stop();
    http.shutDown();
}
