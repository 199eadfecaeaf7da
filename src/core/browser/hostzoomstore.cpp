#include "browser/hostzoomstore.h"

#include "browser/zoomsteps.h"
#include "platform/atomicfile.h"
#include "platform/jsonvalue.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

QHash<QString, double> parseHostZooms(const QByteArray &json)
{
    QHash<QString, double> factors;
    const auto document = parseJsonValue(json);
    if (!document || !document->isObject())
        return factors;
    const QJsonObject stored = document->toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (it.value().isDouble() && !it.key().isEmpty())
            factors.insert(it.key(), ZoomSteps::bounded(it.value().toDouble()));
    }
    return factors;
}

QByteArray hostZoomsJson(const QHash<QString, double> &factors)
{
    QJsonObject stored;
    for (auto it = factors.cbegin(); it != factors.cend(); ++it)
        stored.insert(it.key(), it.value());
    return QJsonDocument(stored).toJson();
}

HostZoomStore::HostZoomStore(QString file)
    : m_file(std::move(file))
{
    if (const auto stored = readProfileFile(m_file))
        m_factors = parseHostZooms(*stored);
}

QString HostZoomStore::hostOf(const QUrl &address)
{
    return address.host().toLower();
}

double HostZoomStore::factorFor(const QUrl &address) const
{
    return m_factors.value(hostOf(address), 1.0);
}

std::optional<double> HostZoomStore::storedFactorFor(const QUrl &address) const
{
    const auto found = m_factors.constFind(hostOf(address));
    return found != m_factors.cend() ? std::optional(*found) : std::nullopt;
}

void HostZoomStore::setFactor(const QUrl &address, double factor)
{
    const QString host = hostOf(address);
    if (host.isEmpty())
        return;
    factor = ZoomSteps::bounded(factor);
    const bool actualSize = std::abs(factor - 1.0) < 0.001;
    if (actualSize ? !m_factors.contains(host) : m_factors.value(host) == factor)
        return;
    if (actualSize)
        m_factors.remove(host);
    else
        m_factors.insert(host, factor);
    save();
}

void HostZoomStore::save() const
{
    makeFolder(QFileInfo(m_file).absolutePath());
    writeFileAtomically(m_file, hostZoomsJson(m_factors));
}
