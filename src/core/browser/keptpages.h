#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the browser host does with a page it keeps but does not show.
enum class PageLifecycle { Active, Frozen, Discarded };

// One kept page as the host sees it. `lastShownMs` is the monotonic time at which the page was
// last on screen: when it was hidden, or now for the page that is shown.
struct KeptPage
{
    QString key;
    qint64 lastShownMs = 0;
    // Plays audio, uses the microphone or camera, or has a download running: freezing or
    // discarding it would cut off what the user is doing with it.
    bool busy = false;
    PageLifecycle lifecycle = PageLifecycle::Active;
};

// How many pages stay alive and how long a hidden page runs before it is frozen. Both come
// from the user's settings and are held inside bounds that keep the window usable.
struct KeptPagesLimits
{
    static constexpr int defaultKeepLimit = 4;
    static constexpr int minKeepLimit = 1;
    static constexpr int maxKeepLimit = 12;
    static constexpr qint64 defaultFreezeDelayMs = 60'000;
    static constexpr qint64 minFreezeDelayMs = 5'000;
    static constexpr qint64 maxFreezeDelayMs = 3'600'000;

    int keepLimit = defaultKeepLimit;
    qint64 freezeDelayMs = defaultFreezeDelayMs;

    // Values from the settings file: texts that may be missing or anything at all. A number
    // outside the bounds is moved to the nearest bound; anything else gives the default.
    static KeptPagesLimits fromSettings(const std::optional<QString> &keepLimit,
                                        const std::optional<QString> &freezeDelaySeconds);
};

// The lifecycle each page should have at `nowMs`. The shown page is always active. Beyond the
// limit of kept pages, the least recently shown idle pages are discarded; a discarded page
// stays so until it is shown again. Idle hidden pages are frozen once not shown for the delay.
QHash<QString, PageLifecycle> plannedLifecycles(const QList<KeptPage> &pages, const QString &shownKey,
                                                qint64 nowMs, const KeptPagesLimits &limits);

// Milliseconds from `nowMs` until the next hidden page falls due for freezing, or none when no
// page will: the host sets one timer for it instead of polling.
std::optional<qint64> nextFreezeInMs(const QList<KeptPage> &pages, const QString &shownKey, qint64 nowMs,
                                     const KeptPagesLimits &limits);

// Control+1 to Control+8 stand for the first eight services, Control+9 for the last one. The
// list index for `digit` among `serviceCount` services, or none when there is no such service.
std::optional<int> serviceIndexForDigit(int digit, int serviceCount);

// The Go menu's entry for `digit`: the service it shows and the digits whose shortcuts it
// carries, or none when the digit has no entry of its own. The menu lists each service once:
// with eight services or fewer, Control+9 is a second shortcut of the last one's entry; with
// more, the last service has an entry of its own under 9.
struct ServiceMenuEntry
{
    int index = 0;
    QList<int> digits;

    bool operator==(const ServiceMenuEntry &) const = default;
};
std::optional<ServiceMenuEntry> serviceMenuEntry(int digit, int serviceCount);

// The names of the kept pages: one per service, keyed by its start address, one for the
// registration page and one for addresses typed in URL mode.
namespace BrowserPageKey {
inline const QString registration = QStringLiteral("registration");
inline const QString typedAddress = QStringLiteral("typed");
QString forService(const QUrl &startAddress);
} // namespace BrowserPageKey

// Where an address asked of the browser opens.
struct PageRoute
{
    QString key;
    // The address is the page's own start address, asked for by choosing the service again
    // while another page is shown: a kept page is shown as it is, without loading anything.
    bool showKeptAsIs = false;

    bool operator==(const PageRoute &) const = default;
};

struct PageRouteContext
{
    bool isURLMode = false;
    bool isFirstUse = false;
    QUrl selectedSiteURL;
    QUrl registrationPage;
    QString shownKey;
    // URL mode was just left: the service chosen before it comes back as it was, even when its
    // page stayed on screen all along (nothing was loaded in URL mode).
    bool leavingURLMode = false;
    // The further account of that service chosen, empty for the service's own entry: its page
    // is one of its own on the account's profile.
    QString selectedAccountID;
};

// Typed addresses open in their own page, the registration page (whatever its query) and
// everything during first use in the registration page, a chosen service's start address in
// that service's page (reloaded there only when asked for while that page is shown, and not
// on leaving URL mode); any other address (a link from a dialog, the help page) replaces the
// document of the page that is shown, as a link would.
PageRoute routeForAddress(const QUrl &url, const PageRouteContext &context);
