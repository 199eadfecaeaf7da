#include "browser/injectedscripts.h"

namespace {

QString withHosts(const QStringList &allowedHosts, const char *suffix)
{
    QStringList sorted = allowedHosts;
    sorted.sort();
    QStringList quoted;
    for (const QString &host : sorted)
        quoted << QLatin1Char('\'') + host + QLatin1Char('\'');
    return QStringLiteral("(function() {\n    var allowedHosts = [") + quoted.join(QStringLiteral(", "))
           + QLatin1String(suffix);
}

} // namespace

QString bridgeScript(const QStringList &allowedHosts)
{
    return withHosts(allowedHosts,
                     "];\n"
                     "    if (allowedHosts.indexOf(window.location.hostname) === -1) return;\n"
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
    return withHosts(allowedHosts,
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
    const QString scheme = appTheme == QLatin1String("Light") ? QStringLiteral("light")
                           : appTheme == QLatin1String("Dark") ? QStringLiteral("dark")
                                                               : QString();
    return QStringLiteral("document.documentElement.style.colorScheme = '") + scheme + QStringLiteral("';");
}
