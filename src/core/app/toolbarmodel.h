#pragma once

#include "app/whatsnewcontext.h"
#include "services/sitelistmanager.h"
#include "updates/appupdatemanager.h"

#include <QString>

// The texts and results behind the toolbar's menu, apart from any widget.
namespace ToolbarModel {

struct ItemLabel
{
    QString text;
    bool redDot = false; // a red "●" after the text
    QString icon;        // a system symbol name

    bool operator==(const ItemLabel &) const = default;
};

ItemLabel listCheckLabel(bool checking, bool badge);
ItemLabel appCheckLabel(bool checking, bool badge);
ItemLabel notificationsLabel(bool badge);

// "update_available", "up_to_date" or "network_error".
QString outcomeLabel(SiteListManager::CheckResult::Kind kind);
QString outcomeLabel(AppUpdateManager::CheckResult::Kind kind);

// The What's New context for a check that did not fail (a fresh id every time).
WhatsNewContext whatsNewContextFor(const SiteListManager::CheckResult &result);
WhatsNewContext whatsNewContextFor(const AppUpdateManager::CheckResult &result);

} // namespace ToolbarModel

// Control+Shift+U and nothing else among Shift, Control, Option (Alt) and Command; Caps Lock,
// Fn and the keypad flag do not count. On macOS the physical Control key is Qt's Meta.
bool isURLModeShortcut(Qt::KeyboardModifiers modifiers, int key);
