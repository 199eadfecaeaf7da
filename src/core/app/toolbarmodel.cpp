/*
 * Builds the texts, icons and What's New contexts behind the toolbar's menu from plain values,
 * holding no state between calls. The label functions turn a running check and a badge into an
 * ItemLabel. A finished check's result goes two ways: its kind becomes an outcome string, and the
 * whole result becomes a WhatsNewContext. The shortcut test at the end stands apart from these and
 * lives outside the namespace.
 */
#include "app/toolbarmodel.h"

#include <QCoreApplication>

namespace ToolbarModel {

namespace {

QString checking()
{
    return QCoreApplication::translate("ToolbarModel", "Checking…");
}

// The two managers' Kind enums are separate types that share enumerator names, so one template
// serves both overloads of outcomeLabel. A kind other than the two named here reads as a network
// error.
template<typename Kind>
QString outcome(Kind kind)
{
    switch (kind) {
    case Kind::updateAvailable: return QStringLiteral("update_available");
    case Kind::current: return QStringLiteral("up_to_date");
    default: return QStringLiteral("network_error");
    }
}

} // namespace

ItemLabel listCheckLabel(bool isChecking, bool badge)
{
    // A running check wins over the badge: with both set, the label is the checking text without a
    // dot. The parameter is not called `checking` here because that name would hide the helper
    // checking().
    if (isChecking)
        return {checking(), false, QStringLiteral("arrow.down.circle")};
    if (badge)
        return {QCoreApplication::translate("ToolbarModel", "Check for List Updates"), true,
                QStringLiteral("arrow.down.circle.fill")};
    return {QCoreApplication::translate("ToolbarModel", "Check for List Updates"), false,
            QStringLiteral("arrow.down.circle")};
}

ItemLabel appCheckLabel(bool isChecking, bool badge)
{
    if (isChecking)
        return {checking(), false, QStringLiteral("sparkles")};
    // The badge shows only as the dot here; the icon stays the same, while the list check's label
    // also switches to a filled one.
    return {QCoreApplication::translate("ToolbarModel", "Check for App Updates"), badge,
            QStringLiteral("sparkles")};
}

ItemLabel notificationsLabel(bool badge)
{
    return {QCoreApplication::translate("ToolbarModel", "Notifications"), badge,
            badge ? QStringLiteral("bell.fill") : QStringLiteral("bell")};
}

QString outcomeLabel(SiteListManager::CheckResult::Kind kind)
{
    return outcome(kind);
}
QString outcomeLabel(AppUpdateManager::CheckResult::Kind kind)
{
    return outcome(kind);
}

WhatsNewContext whatsNewContextFor(const SiteListManager::CheckResult &result)
{
    WhatsNewContext context;
    context.whatsNewHTML = result.whatsNewHTML;
    context.isSiteListUpdate = true;
    // An up-to-date result still gives a context marked as a site list one; only this flag and the
    // pending data tell the two cases apart.
    context.hasSiteUpdate = result.kind == SiteListManager::CheckResult::updateAvailable;
    if (context.hasSiteUpdate)
        context.pendingSiteData = result.pendingData;
    context.archives = result.archives;
    return context;
}

WhatsNewContext whatsNewContextFor(const AppUpdateManager::CheckResult &result)
{
    WhatsNewContext context;
    context.whatsNewHTML = result.whatsNewHTML;
    context.isAppUpdate = true;
    context.hasAppUpdate = result.kind == AppUpdateManager::CheckResult::updateAvailable;
    // Version, address and hash stay unset without an update, so the context offers no download.
    if (context.hasAppUpdate) {
        context.availableAppVersion = result.storeVersion;
        context.downloadURL = result.downloadURL;
        context.downloadSha256 = result.downloadSha256;
    }
    context.archives = result.archives;
    return context;
}

} // namespace ToolbarModel

bool isURLModeShortcut(Qt::KeyboardModifiers modifiers, int key)
{
#ifdef Q_OS_MACOS
    const Qt::KeyboardModifiers control = Qt::MetaModifier;
    const Qt::KeyboardModifiers command = Qt::ControlModifier;
#else
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const Qt::KeyboardModifiers command = Qt::MetaModifier;
#endif
    // Modifiers outside these four are masked off before the exact comparison.
    // Shift+Control+keypad is kept as Shift+Control and matches; Shift+Control+Alt keeps all three
    // and does not.
    const Qt::KeyboardModifiers kept = modifiers & (Qt::ShiftModifier | control | Qt::AltModifier | command);
    return kept == (Qt::ShiftModifier | control) && key == Qt::Key_U;
}
