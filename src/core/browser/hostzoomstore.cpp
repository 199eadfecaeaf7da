#include "browser/hostzoomstore.h"

#include "browser/zoomsteps.h"
#include "platform/atomicfile.h"
#include "platform/jsonvalue.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

HostZoomStore::HostZoomStore(QString file)
    : m_file(std::move(file))
{
    const auto stored = readProfileFile(m_file);
    if (!stored)
        return;
    const auto document = parseJsonValue(*stored);
    if (!document || !document->isObject())
        return;
    const QJsonObject factors = document->toObject();
    for (auto it = factors.begin(); it != factors.end(); ++it) {
        if (it.value().isDouble() && !it.key().isEmpty())
            m_factors.insert(it.key(), ZoomSteps::bounded(it.value().toDouble()));
    }
}

QString HostZoomStore::hostOf(const QUrl &address)
{
    return address.host().toLower();
}

double HostZoomStore::factorFor(const QUrl &address) const
{
    return m_factors.value(hostOf(address), 1.0);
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
    QJsonObject factors;
    for (auto it = m_factors.cbegin(); it != m_factors.cend(); ++it)
        factors.insert(it.key(), it.value());
    makeFolder(QFileInfo(m_file).absolutePath());
    writeFileAtomically(m_file, QJsonDocument(factors).toJson());
}
