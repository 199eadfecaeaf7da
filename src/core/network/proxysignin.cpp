#include "network/proxysignin.h"

namespace {

// The addresses remembered at most; past that the oldest answers are forgotten together.
constexpr qsizetype rememberedAddresses = 256;

} // namespace

std::optional<ProxySignIn::Credentials> ProxySignIn::answer(const QNetworkProxy &inForce,
                                                            const QString &askingHost, const QUrl &request)
{
    if (inForce.type() != QNetworkProxy::HttpProxy || inForce.user().isEmpty()
        || askingHost.compare(inForce.hostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const Credentials credentials{inForce.user(), inForce.password()};
    if (m_answeredWith != credentials) {
        m_answered.clear();
        m_answeredWith = credentials;
    }
    if (m_answered.contains(request))
        return std::nullopt;
    if (m_answered.size() >= rememberedAddresses)
        m_answered.clear();
    m_answered.insert(request);
    return credentials;
}
