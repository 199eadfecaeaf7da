#include "browser/nostoreinterceptor.h"

#include "browser/navigation.h"

NoStoreInterceptor::NoStoreInterceptor(QString origin, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_origin(std::move(origin))
{}

void NoStoreInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (originOf(info.requestUrl()) != m_origin)
        return;
    // "no-store" tells every cache on the way; the engine's own cache stores answers whatever
    // a request says, but passes a request with a conditional range header straight to the
    // network, neither reading nor writing a cache entry. Without a Range header a server
    // ignores If-Range, so the answer itself is unchanged.
    info.setHttpHeader("Cache-Control", "no-store");
    info.setHttpHeader("If-Range", "\"nimbrel-no-store\"");
}
