/*
 * Carries messages from a page's scripts to C++ in three steps. The shim in the page's world wraps
 * the message with the handler's name and posts it to its own window; the forwarder in the
 * isolated world picks it up, turns the body into JSON and calls deliver() over the web channel;
 * deliver() checks the origin, parses the text and emits messageReceived. Both scripts run at
 * document creation, so the channel has to be made before the document it serves is loaded.
 */
#include "browser/scriptmessagechannel.h"

#include "platform/jsonvalue.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    // An unreadable resource yields an empty string, which leaves the forwarder without its
    // QWebChannel definition.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QWebEngineScript userScript(const QString &name, const QString &source, quint32 world,
                            QWebEngineScript::InjectionPoint point, bool allFrames)
{
    QWebEngineScript s;
    s.setName(name);
    s.setSourceCode(source);
    s.setWorldId(world);
    s.setInjectionPoint(point);
    s.setRunsOnSubFrames(allFrames);
    return s;
}

ScriptMessageChannel::ScriptMessageChannel(QWebEnginePage *page, const QString &handlerName, bool allFrames,
                                           const QString &allowedOrigin, QObject *parent)
    : QObject(parent)
    , m_channel(new QWebChannel(this))
    , m_allowedOrigin(allowedOrigin)
{
    const QString channelObject = QStringLiteral("nimbrelChannel_") + handlerName;
    // The forwarder looks the object up by this same name, and can call deliver() because it is
    // Q_INVOKABLE.
    m_channel->registerObject(channelObject, this);
    // A page holds one web channel at a time, so this replaces any set on it before.
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);

    // Main world: the call the page makes. Only the message crosses to the isolated world.
    const QString shim = QStringLiteral(R"JS(
(function() {
    var name = '%1', allowed = '%2';
    if (allowed && window.location.origin !== allowed) return;
    if (!window.webkit) window.webkit = {};
    if (!window.webkit.messageHandlers) window.webkit.messageHandlers = {};
    window.webkit.messageHandlers[name] = { postMessage: function(msg) {
        window.postMessage({ __nimbrelScriptMessage: name, body: msg }, window.location.origin === 'null' ? '*' : window.location.origin);
    } };
})();
)JS")
                             .arg(handlerName, allowedOrigin);

    // Isolated world: forwards messages this very document posted, with its origin.
    const QString forwarder = webChannelLibrary()
                              + QStringLiteral(R"JS(
(function() {
    var name = '%1', allowed = '%3', held = [], target = null;
    if (allowed && window.location.origin !== allowed) return;
    new QWebChannel(qt.webChannelTransport, function(channel) {
        target = channel.objects['%2'];
        held.forEach(function(m) { target.deliver(window.location.origin, m); });
        held = [];
    });
    window.addEventListener('message', function(event) {
        if (event.source !== window || !event.data || event.data.__nimbrelScriptMessage !== name) return;
        var json;
        try { json = JSON.stringify(event.data.body); } catch (e) { return; }
        if (json === undefined) return;
        if (target) target.deliver(window.location.origin, json); else held.push(json);
    });
})();
)JS")
                                    .arg(handlerName, channelObject, allowedOrigin);

    // An opaque origin reads 'null', which window.postMessage() does not accept as a target, so
    // the shim posts to '*' there.
    page->scripts().insert(userScript(QStringLiteral("nimbrel-shim-") + handlerName, shim,
                                      QWebEngineScript::MainWorld, QWebEngineScript::DocumentCreation,
                                      allFrames));
    // Messages posted before the channel is ready wait in held and go out in order once it
    // connects. Those from other windows or frames are ignored, and so are bodies JSON cannot
    // express, such as undefined or a cyclic object.
    page->scripts().insert(userScript(QStringLiteral("nimbrel-forwarder-") + handlerName, forwarder,
                                      QWebEngineScript::ApplicationWorld, QWebEngineScript::DocumentCreation,
                                      allFrames));
}

void ScriptMessageChannel::deliver(const QString &origin, const QString &json)
{
    // The isolated world reports the origin; it is checked again here, where no page reaches.
    if (!m_allowedOrigin.isEmpty() && origin != m_allowedOrigin)
        return;
    // Text that does not parse is dropped without a signal.
    if (const auto body = parseJsonValue(json.toUtf8()))
        emit messageReceived(*body, origin);
}
