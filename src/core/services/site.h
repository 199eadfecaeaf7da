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

// The start page of that entry, when it is listed and its text is an absolute address.
std::optional<QUrl> siteStartAddress(const QList<Site> &sites, const QString &service);
