#pragma once

#include "permissions/sitepermission.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Whether an answer for `permission` may be kept. Screen and window capture never is: a grant
// kept would let the site take a picture of the screen on any later visit, unasked.
bool isRememberable(SitePermission permission);

// Whether the page must have had a click or key press of the user's just before asking.
bool needsUserGesture(SitePermission permission);

// What a request is made of: camera and microphone together are the camera and the microphone.
QList<SitePermission> permissionParts(SitePermission permission);

enum class PermissionVerdict { allow, deny, ask };

// What is known about one request when it arrives.
struct PermissionRequestFacts
{
    SitePermission permission;
    // The remembered answer for a permission of the asking origin, none when there is none.
    std::function<std::optional<bool>(SitePermission)> remembered;
    bool hadUserGesture = false;
    bool dismissedTooOften = false;
};

// Allowed or denied at once, or asked. A combined request is allowed only when every part
// would be: one part remembered as denied denies it without a prompt.
PermissionVerdict decidePermission(const PermissionRequestFacts &facts);

// How often the user closed the prompt of an origin for a permission without answering, for
// the run. A site that asks again straight after the third time is not prompted again.
class PromptDismissals
{
public:
    static constexpr int limit = 3;

    void dismissed(const QString &origin, SitePermission permission);
    // An answer of the user's starts the count again.
    void answered(const QString &origin, SitePermission permission);
    bool tooOften(const QString &origin, SitePermission permission) const;

private:
    static QString keyOf(const QString &origin, SitePermission permission);

    QHash<QString, int> m_counts;
};

// A question of a page's that the user turned down (the passkey dialog, cancelled) is put again
// only after the user's next click or key press in the page. The question is window-modal: a
// page that asks again on every refusal would otherwise keep the user from everything else in
// the window. Input times are the page's last input, none before its first.
class AskAfterRefusal
{
public:
    void refused(std::optional<qint64> lastInputMs);
    bool mayAsk(std::optional<qint64> lastInputMs) const;

private:
    bool m_refused = false;
    std::optional<qint64> m_inputAtRefusal;
};
