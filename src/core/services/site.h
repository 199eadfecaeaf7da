#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One chat service of the list. `service` is both its display name and its identity; `url`
// stays text until it is used.
struct Site
{
    QString service;
    QString url;
    QString description;

    bool operator==(const Site &) const = default;
};

// A JSON array of objects whose "service", "url" and "description" are all strings; other
// keys are ignored. One bad entry rejects the whole document.
std::optional<QList<Site>> decodeSiteList(const QByteArray &json);

// The first entry whose service equals `service` exactly, or null.
const Site *findSite(const QList<Site> &sites, const QString &service);

// The entries offered for choice, in order: those whose address may load (an http or https
// page). Any other entry is left out, as if the list did not hold it.
QList<Site> offeredSites(const QList<Site> &sites);

// The start page of the first offered entry named `service`, or none.
std::optional<QUrl> siteStartAddress(const QList<Site> &sites, const QString &service);
