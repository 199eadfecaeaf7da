#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QUrl>

// The zoom file's form of the factors per host, and back: entries that are not a host with a
// number are left out, and factors outside the zoom steps' range are brought into it.
QHash<QString, double> parseHostZooms(const QByteArray &json);
QByteArray hostZoomsJson(const QHash<QString, double> &factors);

// The zoom the user chose for each host, kept in a JSON file (atomic writes) so that it
// holds across restarts. 100 % is not stored.
class HostZoomStore
{
public:
    explicit HostZoomStore(QString file);

    // The stored factor for the address's host, 1 when none.
    double factorFor(const QUrl &address) const;
    // The same, or none when the user has chosen no zoom for the host.
    std::optional<double> storedFactorFor(const QUrl &address) const;
    // Remembers `factor` for the address's host; addresses without a host are not kept.
    void setFactor(const QUrl &address, double factor);

private:
    static QString hostOf(const QUrl &address);
    void save() const;

    QString m_file;
    QHash<QString, double> m_factors;
};
