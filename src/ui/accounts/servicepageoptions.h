#pragma once

#include "accounts/serviceaccounts.h"

#include <QObject>

#include <functional>
#include <optional>

class AccountBook;
class KeptPageSet;
class QWebEnginePage;

// Carries each service's (and account's) settings to its pages: its style sheet into every
// document of them, and answers whether a page is to be kept always open and what zoom it
// starts at.
class ServicePageOptions : public QObject
{
    Q_OBJECT

public:
    // `entries` lists the selector's entries now, by which a page key is told whose it is.
    ServicePageOptions(AccountBook &accounts, KeptPageSet &pages,
                       std::function<QList<SelectorEntry>()> entries, QObject *parent = nullptr);

    // The settings of the entry whose page `key` names; none for any other page.
    std::optional<ServiceSettings> settingsFor(const QString &key) const;
    bool isAlwaysOpen(const QString &key) const;
    // The zoom of a host without a zoom of its own on the page `key` names.
    double defaultZoom(const QString &key) const;
    // The spell-checking languages chosen for the page `key` names; empty: the settings'.
    QStringList spellingLanguages(const QString &key) const;

private:
    std::optional<ServiceSettingsKey> settingsKeyFor(const QString &key) const;
    void equip(const QString &key, QWebEnginePage *page);
    void settingsChanged(const ServiceSettingsKey &changed);

    AccountBook &m_accounts;
    KeptPageSet &m_pages;
    std::function<QList<SelectorEntry>()> m_entries;
};
