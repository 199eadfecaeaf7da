#include "browser/injectedscripts.h"

namespace {

// "(function() {", then `name` declared as the sorted, quoted values, then the rest.
QString withList(const char *name, const QStringList &values, const char *suffix)
{
    QStringList sorted = values;
    sorted.sort();
    QStringList quoted;
    for (const QString &value : sorted)
        quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
    return QStringLiteral("(function() {\n    var ") + QLatin1String(name) + QStringLiteral(" = [")
           + quoted.join(QStringLiteral(", ")) + QLatin1String(suffix);
}

} // namespace

QString bridgeScript(const QStringList &allowedOrigins)
{
    return withList(
        "allowedOrigins", allowedOrigins,
        "];\n"
        "    if (allowedOrigins.indexOf(window.location.origin) === -1) return;\n"
        "    if (typeof window.chrome === 'undefined') window.chrome = {};\n"
        "    if (typeof window.chrome.webview === 'undefined') window.chrome.webview = {};\n"
        "    window.chrome.webview.postMessage = function(msg) {\n"
        "        if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.nimbrel)\n"
        "            window.webkit.messageHandlers.nimbrel.postMessage(msg);\n"
        "    };\n"
        "})();");
}

QString deletedProfileScript(const QStringList &allowedHosts)
{
    return withList(
        "allowedHosts", allowedHosts,
        "];\n"
        "    if (allowedHosts.indexOf(window.location.hostname) === -1) return;\n"
        "    var q = (document.location.search || '').toLowerCase();\n"
        "    var f = (document.location.hash  || '').toLowerCase();\n"
        "    if (q.indexOf('deleted') !== -1 || f.indexOf('deleted') !== -1) {\n"
        "        if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.nimbrel)\n"
        "            window.webkit.messageHandlers.nimbrel.postMessage('delete');\n"
        "    }\n"
        "})();");
}

QString colorSchemeScript(const QString &appTheme)
{
    const QString scheme = appTheme == QLatin1String("Light")  ? QStringLiteral("light")
                           : appTheme == QLatin1String("Dark") ? QStringLiteral("dark")
                                                               : QString();
    return QStringLiteral("document.documentElement.style.colorScheme = '") + scheme + QStringLiteral("';");
}

std::optional<ClipboardReadRequest> parseClipboardReadRequest(const QString &message, const QString &secret)
{
    const QString prefix = clipboardReadToken + secret + QLatin1Char(' ');
    if (secret.isEmpty() || !message.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = message.mid(prefix.size()).split(QLatin1Char(' '));
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return std::nullopt;
    return ClipboardReadRequest{parts.at(0), parts.at(1)};
}

QString clipboardReadScript(const QString &secret)
{
    return QStringLiteral(R"JS(
(function() {
    if (!navigator.clipboard) return;
    var log = console.debug.bind(console), token = '%1', origin = window.location.origin, waiting = {},
        prefix = String(Math.random()).slice(2) + '.', next = 0;
    var wrap = function(name) {
        var own = navigator.clipboard[name];
        if (!own) return;
        Object.defineProperty(navigator.clipboard, name, { configurable: true, writable: true, value: function() {
            var clipboard = this, args = arguments;
            return new Promise(function(resolve, reject) {
                var id = prefix + (++next);
                waiting[id] = function(allowed) {
                    if (!allowed) {
                        reject(new DOMException('Read permission denied.', 'NotAllowedError'));
                        return;
                    }
                    // The engine reads only for a focused document; the prompt had the focus.
                    var read = function() { own.apply(clipboard, args).then(resolve, reject); };
                    if (document.hasFocus()) read(); else window.addEventListener('focus', read, { once: true });
                };
                log(token + id + ' ' + origin);
            });
        } });
    };
    wrap('readText');
    wrap('read');
    window.addEventListener('message', function(event) {
        var data = event.data;
        if (!data || typeof data.__nimbrelClipboardReadAnswer !== 'string') return;
        var answer = waiting[data.__nimbrelClipboardReadAnswer];
        delete waiting[data.__nimbrelClipboardReadAnswer];
        if (answer) answer(data.allowed === true);
    });
})();
)JS")
        .arg(clipboardReadToken + secret + QLatin1Char(' '));
}

QString clipboardReadAnswerScript(const QString &request, bool allowed)
{
    return QStringLiteral(R"JS(
(function() {
    var message = { __nimbrelClipboardReadAnswer: '%1', allowed: %2 };
    var send = function(w) {
        try { w.postMessage(message, '*'); } catch (e) {}
        for (var i = 0; i < w.length; ++i) send(w[i]);
    };
    send(window);
})();
)JS")
        .arg(request, allowed ? QStringLiteral("true") : QStringLiteral("false"));
}

QString captureTrackingScript(const QString &secret)
{
    // A capture asked for before Stop may arrive after it: it is ended as it arrives.
    return QStringLiteral(R"JS(
(function() {
    if (!window.MediaDevices || !window.MediaStreamTrack) return;
    var log = console.debug.bind(console), token = '%1', live = [], calls = 0, stoppedUpTo = 0,
        ownStop = MediaStreamTrack.prototype.stop;
    var settle = function() {
        var was = live.length;
        live = live.filter(function(t) { return t.readyState !== 'ended'; });
        if (was && !live.length) log(token);
    };
    var follow = function(call, stream) {
        stream.getTracks().forEach(function(track) {
            if (call <= stoppedUpTo) { ownStop.call(track); return; }
            live.push(track);
            track.addEventListener('ended', settle);
        });
        return stream;
    };
    ['getUserMedia', 'getDisplayMedia'].forEach(function(name) {
        var own = MediaDevices.prototype[name];
        if (!own) return;
        MediaDevices.prototype[name] = function() {
            var call = ++calls;
            return own.apply(this, arguments).then(function(stream) { return follow(call, stream); });
        };
    });
    MediaStreamTrack.prototype.stop = function() {
        ownStop.apply(this, arguments);
        settle();
    };
    Object.defineProperty(window, '__nimbrelStopCapture', { configurable: false, value: function() {
        stoppedUpTo = calls;
        live.forEach(function(t) { ownStop.call(t); });
        live = [];
        log(token);
    } });
})();
)JS")
        .arg(captureEndedToken + secret);
}

QString documentCommittedScript()
{
    return QStringLiteral("if (window.top === window) console.debug('%1');").arg(documentCommittedToken);
}

QString sameViewFormScript()
{
    // The submission's target is read as the form is sent, so aiming the form at the top
    // frame for that moment sends its method and body there; the page's own attribute is put
    // back right after. A form's target falls back to the document's base target. A submit
    // button or requestSubmit() goes through the submit event; form.submit() fires none, so
    // the form's own submit() is wrapped as well.
    return QStringLiteral(
        "(function() {\n"
        "    function aimAtTop(form, submitter) {\n"
        "        var holder = submitter && submitter.hasAttribute('formtarget') ? submitter : form;\n"
        "        var name = holder === form ? 'target' : 'formtarget';\n"
        "        var target = holder.getAttribute(name);\n"
        "        if (!target) {\n"
        "            var base = document.querySelector('base[target]');\n"
        "            target = base ? base.getAttribute('target') : '';\n"
        "        }\n"
        "        if (target.toLowerCase() !== '_blank') return function() {};\n"
        "        var had = holder.hasAttribute(name);\n"
        "        var old = holder.getAttribute(name);\n"
        "        holder.setAttribute(name, '_top');\n"
        "        return function() {\n"
        "            if (had) holder.setAttribute(name, old); else holder.removeAttribute(name);\n"
        "        };\n"
        "    }\n"
        "    document.addEventListener('submit', function(event) {\n"
        "        setTimeout(aimAtTop(event.target, event.submitter), 0);\n"
        "    }, true);\n"
        "    var submit = HTMLFormElement.prototype.submit;\n"
        "    Object.defineProperty(HTMLFormElement.prototype, 'submit', { configurable: true, writable: true,\n"
        "        value: function() {\n"
        "            var putBack = aimAtTop(this, null);\n"
        "            try { return submit.apply(this, arguments); } finally { putBack(); }\n"
        "        } });\n"
        "})();");
}
