#pragma once

#include <QObject>
#include <QStringList>

#include <optional>

class PersonalDictionary;
class QMenu;
class QWebEngineContextMenuRequest;
class QWebEngineProfile;
class SettingsManager;

// Spell checking while typing on a browser profile: the dictionaries the settings choose
// (the locale's languages until the user chose), the user's own words beside them, and the
// page context menu's spelling entries.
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
    // The dictionaries in use now, without the personal one; empty while spelling is off.
    QStringList languages() const;

    // For an editable field: "Add to Dictionary" after the engine's suggestions for a misspelt
    // word, and the "Spelling" submenu (on or off, the languages).
    void extendContextMenu(QMenu &menu, const QWebEngineContextMenuRequest &request);

private:
    void apply(bool reloadPersonal);
    // Switches spelling on or off and, when given, chooses the languages.
    void changeSettings(bool on, const std::optional<QStringList> &languages);

    Inputs in;
};
