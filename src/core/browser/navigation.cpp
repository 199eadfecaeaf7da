/*
 * Decides which addresses the browser may load and works out the ones it opens by itself.
 * mayLoad() is the gate: normalizedTypedAddress() completes the user's text and passes it through
 * there, and homeAddress() uses that result in URL mode. The remaining functions only read the
 * parts of an address.
 */
#include "browser/navigation.h"

#include "app/appstate.h"

namespace {

const QString blankPage = QStringLiteral("about:blank");

bool isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

bool mayLoad(const QUrl &url, AddressSource source)
{
    if (!url.isValid() || url.isRelative())
        return false;
    if (isWebPage(url))
        return true;
    if (source != AddressSource::typed)
        return false;
    return url.isLocalFile() || url == QUrl(blankPage);
}

std::optional<QUrl> normalizedTypedAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString lower = text.toLower();
    const bool keptAsTyped = lower.startsWith(QLatin1String("http://"))
                             || lower.startsWith(QLatin1String("https://"))
                             || lower.startsWith(QLatin1String("file:"));
    const QString address = keptAsTyped          ? text
                            : lower == blankPage ? blankPage
                                                 : QStringLiteral("https://") + text;
    const QUrl url(address, QUrl::StrictMode);
    if (!mayLoad(url, AddressSource::typed))
        return std::nullopt;
    return url;
}

QUrl homeAddress(const AppState &state, const QUrl &registrationPage, const QUrl &helpPage)
{
    if (state.isURLMode()) {
        // Unusable text is no error here: the choice goes on as it would outside URL mode.
        if (const auto typed = normalizedTypedAddress(state.urlModeBarText()))
            return *typed;
    }
    if (state.isFirstUse())
        return registrationPage;
    return state.selectedSiteURL().isEmpty() ? helpPage : state.selectedSiteURL();
}

bool isDeletedProfileAddress(const QUrl &url, const QStringList &allowedHosts)
{
    // The host is lower-cased but the list is not, so its entries must be in lower case to match.
    if (!allowedHosts.contains(url.host().toLower()))
        return false;
    return url.query(QUrl::FullyDecoded).toLower().contains(QLatin1String("deleted"))
           || url.fragment(QUrl::FullyDecoded).toLower().contains(QLatin1String("deleted"));
}

QString originOf(const QUrl &url)
{
    QString origin = url.scheme().toLower() + QStringLiteral("://") + url.host().toLower();
    const int defaultPort = url.scheme() == QLatin1String("https")  ? 443
                            : url.scheme() == QLatin1String("http") ? 80
                                                                    : -1;
    if (url.port() != -1 && url.port() != defaultPort)
        origin += QLatin1Char(':') + QString::number(url.port());
    return origin;
}
