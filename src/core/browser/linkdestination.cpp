/*
 * Picks a place for a link from its scheme and from whether it asks for a new window. of() hands
 * the address to the rule of the page's policy; nothing is opened here and no state is kept.
 */
#include "browser/linkdestination.h"

namespace LinkDestination {

namespace {

bool isWeb(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A link aimed at a new window ("_blank") goes where the same link would go without it; only
// the page itself cannot take it.
Where releaseNotesLink(const QUrl &url, bool newWindow)
{
    const QString scheme = url.scheme().toLower();
    if (isWeb(scheme))
        return Where::mainBrowser;
    if (scheme == QLatin1String("mailto"))
        return Where::desktop;
    return newWindow ? Where::nowhere : Where::inPage;
}

Where notificationBodyLink(const QUrl &url, bool newWindow)
{
    // An empty address has an empty scheme, which matches nothing below, so it must be let through
    // before the scheme tests.
    if (url.isEmpty() && !newWindow)
        return Where::inPage;
    const QString scheme = url.scheme().toLower();
    if (isWeb(scheme))
        return newWindow ? Where::desktop : Where::mainBrowser;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("itms-apps")
        || scheme == QLatin1String("itms-appss"))
        return Where::desktop;
    return Where::nowhere;
}

} // namespace

Where of(Policy policy, const QUrl &url, bool newWindow)
{
    switch (policy) {
    case Policy::releaseNotes: return releaseNotesLink(url, newWindow);
    case Policy::notificationBody: return notificationBodyLink(url, newWindow);
    }
    // Reached only by a value that is neither policy; without a default label the compiler can
    // warn about a policy that has no case.
    return Where::nowhere;
}

bool opensInDesktopBrowser(const QUrl &link)
{
    const QString scheme = link.scheme();
    return isWeb(scheme) || scheme == QLatin1String("mailto");
}

} // namespace LinkDestination
