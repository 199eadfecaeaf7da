#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class PersonalDictionary;
class QMenu;
class QWebEngineContextMenuRequest;
class QWebEngineProfile;
class SettingsManager;

// Spell checking while typing on the browser profiles: the dictionaries the settings choose
// (the locale's languages until the user chose), or those a service chose for its own pages,
// the user's own words beside them, and the page context menu's spelling entries.
class SpellChecking : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        QWebEngineProfile &profile;
        SettingsManager &settings;
        PersonalDictionary &personal;
        QStringList installed;   // the dictionaries the engine can load
        QStringList uiLanguages; // the user's languages, most wanted first
    };

    explicit SpellChecking(Inputs inputs, QObject *parent = nullptr);

    const QStringList &installed() const { return in.installed; }
    // The dictionaries in use now on `profile` (the usual one when none), without the personal
    // one; empty while spelling is off.
    QStringList languages(const QWebEngineProfile *profile = nullptr) const;

    // Another profile checked as the usual one is (a further account's), while it lives.
    void addProfile(QWebEngineProfile &profile);
    // The languages a service chose for the page `profile` is for now (the page shown, where
    // several services share the profile); empty: the settings' choice.
    void setOwnLanguages(std::function<QStringList(const QWebEngineProfile *profile)> own);
    // What `setOwnLanguages` answers has changed (another page shown, a service's settings).
    void refresh() { apply(false); }

    // For an editable field of a page on `profile`: "Add to Dictionary" after the engine's
    // suggestions for a misspelt word, and the "Spelling" submenu (on or off, the languages).
    void extendContextMenu(QMenu &menu, const QWebEngineContextMenuRequest &request,
                           const QWebEngineProfile *profile = nullptr);

private:
    void apply(bool reloadPersonal);
    void applyTo(QWebEngineProfile &profile, bool reloadPersonal);
    QStringList ownLanguages(const QWebEngineProfile *profile) const;
    // Switches spelling on or off and, when given, chooses the languages.
    void changeSettings(bool on, const std::optional<QStringList> &languages);

    Inputs in;
    QList<QWebEngineProfile *> m_further;
    std::function<QStringList(const QWebEngineProfile *)> m_own;
};
