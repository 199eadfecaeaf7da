#pragma once

#include "services/siteiconstore.h"

#include <QHash>
#include <QIcon>
#include <QObject>

// The selector's service icons: the page's own icon once the service has been visited, kept in
// the data folder for the next start, and a letter badge until then.
class SiteIcons : public QObject
{
    Q_OBJECT

public:
    explicit SiteIcons(SiteIconStore store, QObject *parent = nullptr);

    // `key` names the service's page (its start address); `service` gives the badge letter.
    QIcon icon(const QString &key, const QString &service);
    // A service page's icon changed: kept, and written to the data folder when it is new.
    void record(const QString &key, const QIcon &icon);
    // The page `key` names is gone for good (a removed account's): its icon goes from the
    // data folder too.
    void forget(const QString &key);

signals:
    void iconsChanged();

private:
    SiteIconStore m_store;
    QHash<QString, QIcon> m_icons;
};
