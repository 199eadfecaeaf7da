#include "browser/keptpages.h"

#include "accounts/serviceaccounts.h"

#include <algorithm>

namespace {

template<typename T>
T boundedNumber(const std::optional<QString> &text, T fallback, T low, T high)
{
    if (!text)
        return fallback;
    bool ok = false;
    const qlonglong value = text->trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    return static_cast<T>(std::clamp<qlonglong>(value, low, high));
}

bool isIdleHidden(const KeptPage &page, const QString &shownKey)
{
    return page.key != shownKey && !page.busy;
}

} // namespace

KeptPagesLimits KeptPagesLimits::fromSettings(const std::optional<QString> &keepLimit,
                                              const std::optional<QString> &freezeDelaySeconds)
{
    KeptPagesLimits limits;
    limits.keepLimit = boundedNumber<int>(keepLimit, defaultKeepLimit, minKeepLimit, maxKeepLimit);
    limits.freezeDelayMs = 1000
                           * boundedNumber<qint64>(freezeDelaySeconds, defaultFreezeDelayMs / 1000,
                                                   minFreezeDelayMs / 1000, maxFreezeDelayMs / 1000);
    return limits;
}

QHash<QString, PageLifecycle> plannedLifecycles(const QList<KeptPage> &pages, const QString &shownKey,
                                                qint64 nowMs, const KeptPagesLimits &limits)
{
    QHash<QString, PageLifecycle> plan;
    QList<const KeptPage *> discardable;
    int alive = 0;
    for (const KeptPage &page : pages) {
        PageLifecycle next = page.lifecycle;
        if (page.key == shownKey)
            next = PageLifecycle::Active;
        else if (page.lifecycle != PageLifecycle::Discarded && !page.busy)
            next = nowMs - page.lastShownMs >= limits.freezeDelayMs ? PageLifecycle::Frozen
                                                                    : PageLifecycle::Active;
        plan.insert(page.key, next);
        if (next == PageLifecycle::Discarded)
            continue;
        ++alive;
        if (isIdleHidden(page, shownKey))
            discardable.append(&page);
    }
    std::sort(discardable.begin(), discardable.end(),
              [](const KeptPage *a, const KeptPage *b) { return a->lastShownMs < b->lastShownMs; });
    for (const KeptPage *page : discardable) {
        if (alive <= limits.keepLimit)
            break;
        plan.insert(page->key, PageLifecycle::Discarded);
        --alive;
    }
    return plan;
}

std::optional<qint64> nextFreezeInMs(const QList<KeptPage> &pages, const QString &shownKey, qint64 nowMs,
                                     const KeptPagesLimits &limits)
{
    std::optional<qint64> soonest;
    for (const KeptPage &page : pages) {
        if (!isIdleHidden(page, shownKey) || page.lifecycle != PageLifecycle::Active)
            continue;
        const qint64 due = std::max<qint64>(0, page.lastShownMs + limits.freezeDelayMs - nowMs);
        if (!soonest || due < *soonest)
            soonest = due;
    }
    return soonest;
}

std::optional<int> serviceIndexForDigit(int digit, int serviceCount)
{
    if (serviceCount <= 0 || digit < 1 || digit > 9)
        return std::nullopt;
    if (digit == 9)
        return serviceCount - 1;
    if (digit > serviceCount)
        return std::nullopt;
    return digit - 1;
}

std::optional<ServiceMenuEntry> serviceMenuEntry(int digit, int serviceCount)
{
    const auto index = serviceIndexForDigit(digit, serviceCount);
    if (!index || (digit == 9 && serviceCount <= 8))
        return std::nullopt;
    ServiceMenuEntry entry{*index, {digit}};
    if (digit < 9 && digit == serviceCount)
        entry.digits.append(9);
    return entry;
}

QString BrowserPageKey::forService(const QUrl &startAddress)
{
    return QStringLiteral("service:") + startAddress.toString(QUrl::FullyEncoded);
}

PageRoute routeForAddress(const QUrl &url, const PageRouteContext &context)
{
    const auto withoutQuery = [](const QUrl &address) {
        return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    };
    if (context.isURLMode)
        return {BrowserPageKey::typedAddress, false};
    if (context.isFirstUse || withoutQuery(url) == withoutQuery(context.registrationPage))
        return {BrowserPageKey::registration, false};
    if (!context.selectedSiteURL.isEmpty() && url == context.selectedSiteURL) {
        const QString key = context.selectedAccountID.isEmpty()
                                ? BrowserPageKey::forService(url)
                                : AccountRules::pageKey(context.selectedAccountID);
        return {key, key != context.shownKey || context.leavingURLMode};
    }
    if (context.shownKey.isEmpty())
        return {BrowserPageKey::forService(url), false};
    return {context.shownKey, false};
}
