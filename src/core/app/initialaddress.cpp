/*
 * Chooses a window's first page from the saved service; first use, no saved name or no start
 * address gives registrationPage.
 */
#include "app/initialaddress.h"

#include "app/appstate.h"

QUrl initialBrowserAddress(const AppState &state, const QList<Site> &sites, const QUrl &registrationPage)
{
    if (state.isFirstUse())
        return registrationPage;
    if (const auto saved = state.savedServiceName(sites)) {
        if (const auto url = siteStartAddress(sites, *saved))
            return *url;
    }
    return registrationPage;
}
