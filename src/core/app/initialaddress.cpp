#include "app/initialaddress.h"

#include "app/appstate.h"

QUrl initialBrowserAddress(const AppState &state, const QList<Site> &sites, const QUrl &registrationPage)
{
    if (state.isFirstUse())
        return registrationPage;
    if (const auto saved = state.savedServiceName(sites)) {
        const QUrl url(findSite(sites, *saved)->url, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
            return url;
    }
    return registrationPage;
}
