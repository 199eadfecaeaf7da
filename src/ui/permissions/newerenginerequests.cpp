#include "permissions/newerenginerequests.h"

#include "browser/browserpage.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include "permissions/passkeydialog.h"
#include "permissions/permissionrules.h"
#include "permissions/screenpicker.h"
#include "permissions/sitepermissionbroker.h"
#include "permissions/usergestures.h"

#include <memory>

#include <QWebEngineDesktopMediaRequest>
#include <QWebEngineWebAuthUxRequest>
#endif

namespace NewerEngineRequests {

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 7, 0)

bool available()
{
    return true;
}

const char *unavailableReason()
{
    return "";
}

void attach(QWebEnginePage *page, QWidget *anchor, SitePermissionBroker &permissions, UserGestures &gestures)
{
    QPointer<QWidget> parent(anchor);
    QPointer<SitePermissionBroker> broker(&permissions);
    QObject::connect(
        page, &QWebEnginePage::desktopMediaRequested, page,
        [page, parent, broker](const QWebEngineDesktopMediaRequest &request) {
            // The engine asks which screen before it asks whether: the rules of the permission
            // come first, so a page without the user's gesture sees no picker at all.
            if (!broker || broker->refusesAtOnce(page, page->url(), SitePermission::screenSharing)) {
                request.cancel();
                return;
            }
            auto *picker = new ScreenPicker(request, page->url(), parent ? parent->window() : nullptr);
            QObject::connect(picker, &ScreenPicker::shared, broker,
                             [broker, target = QPointer<QWebEnginePage>(page)] {
                                 if (target)
                                     broker->captureChosen(target);
                             });
            // Gone before the page (the window closing with the picker open): the
            // request is refused while the engine can still take the answer.
            if (auto *owner = qobject_cast<BrowserPage *>(page))
                QObject::connect(owner, &BrowserPage::closing, picker, [picker] { delete picker; });
            picker->open();
        });
    QPointer<UserGestures> inputs(&gestures);
    auto passkeyAsks = std::make_shared<AskAfterRefusal>();
    QObject::connect(
        page, &QWebEnginePage::webAuthUxRequested, page,
        [page, parent, inputs, passkeyAsks](QWebEngineWebAuthUxRequest *request) {
            if (!inputs || !passkeyAsks->mayAsk(inputs->lastInputTime(page))) {
                // Not from within the signal: the engine takes a cancel before it
                // has finished showing the request as a new request to show, and
                // asks again, without end.
                QMetaObject::invokeMethod(request, &QWebEngineWebAuthUxRequest::cancel, Qt::QueuedConnection);
                return;
            }
            auto *dialog = new PasskeyDialog(request, parent ? parent->window() : nullptr);
            QObject::connect(dialog, &PasskeyDialog::cancelledByUser, page, [page, inputs, passkeyAsks] {
                if (inputs)
                    passkeyAsks->refused(inputs->lastInputTime(page));
            });
            dialog->open();
        });
}

#else

bool available()
{
    return false;
}

const char *unavailableReason()
{
    return "Qt WebEngine before 6.7 asks neither which screen to share nor for passkeys";
}

void attach(QWebEnginePage *, QWidget *, SitePermissionBroker &, UserGestures &) {}

#endif

} // namespace NewerEngineRequests
