/*
 * Remembers the last input and the recent navigations that began on a gesture, so that a download
 * can be traced back to the click behind it. `noteInput` has to come before the `noteNavigation`
 * it leads to, which copies the input time; `gestureForDownload` then uses up the matching entry.
 */
#include "permissions/useractivation.h"

namespace {

QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

} // namespace

void UserActivation::noteInput(qint64 nowMs)
{
    m_inputAtMs = nowMs;
}

bool UserActivation::isActive(qint64 nowMs) const
{
    return m_inputAtMs && nowMs >= *m_inputAtMs && nowMs - *m_inputAtMs <= lifespanMs;
}

void UserActivation::noteNavigation(const QUrl &url, bool redirected, qint64 nowMs)
{
    Navigation navigation{withoutFragment(url), std::nullopt, nowMs};
    // Input at 1000, navigation at 1200 and a redirect at 1500 still give 1000 and 1200, so
    // redirects do not lengthen the hold.
    if (redirected && m_latest) {
        navigation.gestureAtMs = m_latest->gestureAtMs;
        navigation.beganAtMs = m_latest->beganAtMs;
    } else if (isActive(nowMs)) {
        navigation.gestureAtMs = m_inputAtMs;
    }
    m_latest = navigation;
    if (!navigation.gestureAtMs)
        return;
    m_onGesture.append(navigation);
    if (m_onGesture.size() > navigationsKept)
        m_onGesture.removeFirst();
}

std::optional<qint64> UserActivation::gestureForDownload(const QUrl &url, qint64 nowMs)
{
    const QUrl address = withoutFragment(url);
    for (qsizetype i = m_onGesture.size() - 1; i >= 0; --i) {
        const Navigation &navigation = m_onGesture.at(i);
        if (navigation.url != address)
            continue;
        const bool held = nowMs >= navigation.beganAtMs && nowMs - navigation.beganAtMs <= navigationHoldMs;
        const std::optional<qint64> gesture = navigation.gestureAtMs;
        // Removed even when the hold has run out, so one entry serves one download at most.
        m_onGesture.removeAt(i);
        if (held)
            return gesture;
        break;
    }
    return isActive(nowMs) ? m_inputAtMs : std::nullopt;
}

void UserActivation::reset()
{
    m_inputAtMs.reset();
    m_onGesture.clear();
    m_latest.reset();
}
