/*
 * Turns what is known about a request into allow, deny or ask, with no prompt or storage of its
 * own. `decidePermission` looks at the gesture first, then at remembered answers, then at the
 * dismissal limit, so a stored allow still counts after many dismissals. `PromptDismissals` counts
 * towards that limit, while `AskAfterRefusal` stands apart and works on input times alone.
 */
#include "permissions/permissionrules.h"

bool isRememberable(SitePermission permission)
{
    return permission != SitePermission::screenSharing;
}

bool needsUserGesture(SitePermission permission)
{
    return permission == SitePermission::screenSharing;
}

QList<SitePermission> permissionParts(SitePermission permission)
{
    if (permission == SitePermission::cameraAndMicrophone)
        return {SitePermission::camera, SitePermission::microphone};
    return {permission};
}

PermissionVerdict decidePermission(const PermissionRequestFacts &facts)
{
    if (needsUserGesture(facts.permission) && !facts.hadUserGesture)
        return PermissionVerdict::deny;
    // Returns before `remembered` is called, so a stored grant could not allow screen sharing.
    if (!isRememberable(facts.permission))
        return facts.dismissedTooOften ? PermissionVerdict::deny : PermissionVerdict::ask;
    const std::optional<bool> whole = facts.remembered(facts.permission);
    const QList<SitePermission> parts = permissionParts(facts.permission);
    // A single permission is its own only part and is decided by `whole`. For the pair, camera
    // allowed and microphone unanswered leads to a prompt; both allowed is enough without an
    // answer stored for the pair itself.
    bool everyPartAllowed = parts.size() > 1;
    for (SitePermission part : parts) {
        const std::optional<bool> answer = part == facts.permission ? whole : facts.remembered(part);
        if (answer == std::optional(false) || whole == std::optional(false))
            return PermissionVerdict::deny;
        everyPartAllowed = everyPartAllowed && answer == std::optional(true);
    }
    if (whole == std::optional(true) || everyPartAllowed)
        return PermissionVerdict::allow;
    return facts.dismissedTooOften ? PermissionVerdict::deny : PermissionVerdict::ask;
}

QString PromptDismissals::keyOf(const QString &origin, SitePermission permission)
{
    return permissionKey(permission) + QLatin1Char(' ') + origin;
}

void PromptDismissals::dismissed(const QString &origin, SitePermission permission)
{
    ++m_counts[keyOf(origin, permission)];
}

void PromptDismissals::answered(const QString &origin, SitePermission permission)
{
    m_counts.remove(keyOf(origin, permission));
}

bool PromptDismissals::tooOften(const QString &origin, SitePermission permission) const
{
    return m_counts.value(keyOf(origin, permission)) >= limit;
}

void AskAfterRefusal::refused(std::optional<qint64> lastInputMs)
{
    m_refused = true;
    m_inputAtRefusal = lastInputMs;
}

bool AskAfterRefusal::mayAsk(std::optional<qint64> lastInputMs) const
{
    if (!m_refused)
        return true;
    // Refused with the last input at 500: at 500 the page still may not ask, at 501 it may. If
    // there was no input before the refusal, the first one is enough.
    return lastInputMs && (!m_inputAtRefusal || *lastInputMs > *m_inputAtRefusal);
}
