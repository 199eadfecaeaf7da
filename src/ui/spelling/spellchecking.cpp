/*
 * Keeps the spell checking of the web engine profiles in step with the settings, the personal
 * dictionary and the languages a callback may name for a profile. Whatever changes, applyTo()
 * works out the languages of a profile and writes them to it. The context menu's entries leave the
 * profiles alone: they change the settings or the personal dictionary, and the signals of those
 * lead back to applyTo().
 */
#include "spelling/spellchecking.h"

#include "settings/settingsmanager.h"
#include "spelling/personaldictionary.h"
#include "spelling/spellinglanguages.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

// `in` holds references, so the profile, the settings and the personal dictionary must outlive
// this object.
SpellChecking::SpellChecking(Inputs inputs, QObject *parent)
    : QObject(parent)
    , in(std::move(inputs))
{
    connect(&in.settings, &SettingsManager::settingsChanged, this, [this] { apply(false); });
    connect(&in.personal, &PersonalDictionary::dictionaryChanged, this, [this] { apply(true); });
    apply(false);
    // Comes last, so that a dictionaryChanged sent during the rebuild already finds its
    // connection.
    in.personal.rebuildIfStale();
}

QStringList SpellChecking::ownLanguages(const QWebEngineProfile *profile) const
{
    return m_own ? m_own(profile ? profile : &in.profile) : QStringList();
}

QStringList SpellChecking::languages(const QWebEngineProfile *profile) const
{
    return SpellingLanguages::chosen(in.settings.settings(), in.uiLanguages, in.installed,
                                     ownLanguages(profile));
}

void SpellChecking::addProfile(QWebEngineProfile &profile)
{
    // The usual profile is served through `in.profile`; a profile listed twice would be written to
    // twice on each change.
    if (&profile == &in.profile || m_further.contains(&profile))
        return;
    m_further.append(&profile);
    // By the time `destroyed` is sent the profile part of the object is gone, so the pointer is
    // only compared, never followed. Without this, apply() would use a dangling pointer.
    connect(&profile, &QObject::destroyed, this, [this, gone = &profile] { m_further.removeAll(gone); });
    applyTo(profile, false);
}

void SpellChecking::setOwnLanguages(std::function<QStringList(const QWebEngineProfile *profile)> own)
{
    m_own = std::move(own);
    apply(false);
}

void SpellChecking::apply(bool reloadPersonal)
{
    applyTo(in.profile, reloadPersonal);
    for (QWebEngineProfile *profile : std::as_const(m_further))
        applyTo(*profile, reloadPersonal);
}

void SpellChecking::applyTo(QWebEngineProfile &profile, bool reloadPersonal)
{
    const QStringList chosen = languages(&profile);
    QStringList withPersonal = chosen;
    // The personal dictionary never stands alone: with no language chosen the list stays empty and
    // checking is switched off below.
    if (!chosen.isEmpty() && in.personal.hasDictionary())
        withPersonal.append(SpellingLanguages::personalDictionary());
    // The engine loads a dictionary again only when the list of languages changes, so a new
    // personal dictionary is taken by leaving it out for a moment.
    if (reloadPersonal)
        profile.setSpellCheckLanguages(chosen);
    // After a reload with one language chosen, the profile holds just that language, which differs
    // from the list with the personal dictionary, so the full list is set again. If there is no
    // personal dictionary, both lists are equal and nothing more is set.
    if (profile.spellCheckLanguages() != withPersonal)
        profile.setSpellCheckLanguages(withPersonal);
    if (profile.isSpellCheckEnabled() != !chosen.isEmpty())
        profile.setSpellCheckEnabled(!chosen.isEmpty());
}

void SpellChecking::changeSettings(bool on, const std::optional<QStringList> &languages)
{
    AppSettings settings = in.settings.settings();
    settings.SpellCheck = on ? QStringLiteral("On") : QStringLiteral("Off");
    // Without `languages` the stored choice stays as it is, so switching spelling off and on again
    // does not lose it.
    if (languages)
        settings.SpellCheckLanguages = SpellingLanguages::toSetting(*languages);
    in.settings.update(settings);
}

void SpellChecking::extendContextMenu(QMenu &menu, const QWebEngineContextMenuRequest &request,
                                      const QWebEngineProfile *profile)
{
    if (!profile)
        profile = &in.profile;
    if (!request.isContentEditable() || in.installed.isEmpty())
        return;
    const QString word = request.misspelledWord();
    if (!word.isEmpty() && in.personal.isAvailable()) {
        // The engine lists its suggestions first; the word is added right after them.
        const QList<QAction *> actions = menu.actions();
        // Counts the leading actions whose text is a suggestion. With two suggestions followed by
        // "Undo", `after` ends at 2 and the new entry goes before "Undo".
        qsizetype after = 0;
        while (after < actions.size()
               && request.spellCheckerSuggestions().contains(actions.at(after)->text()))
            ++after;
        // Null when every action is a suggestion or the menu is empty; insertAction() then
        // appends.
        QAction *before = actions.value(after);
        auto *add = new QAction(tr("Add to Dictionary"), &menu);
        add->setObjectName(QStringLiteral("addToDictionary"));
        connect(add, &QAction::triggered, this, [this, word] { in.personal.add(word); });
        menu.insertAction(before, add);
        if (after == 0 && before)
            menu.insertSeparator(before);
    }

    const bool on = profile->isSpellCheckEnabled();
    const QStringList chosen = languages(profile);
    // A service's own languages are chosen in its settings; the menu shows them as in force.
    const bool ownChosen = !ownLanguages(profile).isEmpty() && on;
    QMenu *spelling = menu.addMenu(tr("Spelling"));
    spelling->setObjectName(QStringLiteral("spellingMenu"));
    QAction *check = spelling->addAction(tr("Check Spelling While Typing"));
    check->setCheckable(true);
    // Set before connecting `toggled`, or merely opening the menu would change the settings. The
    // language entries below keep the same order.
    check->setChecked(on);
    connect(check, &QAction::toggled, this, [this](bool checked) { changeSettings(checked, std::nullopt); });
    spelling->addSeparator();
    for (const QString &language : in.installed) {
        QAction *entry = spelling->addAction(SpellingLanguages::displayName(language));
        entry->setCheckable(true);
        entry->setChecked(chosen.contains(language));
        entry->setData(language);
        entry->setEnabled(!ownChosen);
        // Works from the languages in force when the menu was built. Unticking one of two stores
        // the other and keeps spelling on; unticking the last one stores an empty list and
        // switches spelling off. Ticking one always switches it on.
        connect(entry, &QAction::toggled, this, [this, chosen, language](bool checked) {
            QStringList languages = chosen;
            if (checked)
                languages.append(language);
            else
                languages.removeAll(language);
            changeSettings(!languages.isEmpty(), languages);
        });
    }
    if (ownChosen) {
        spelling->addSeparator();
        spelling->addAction(tr("Languages Chosen in the Service's Settings"))->setEnabled(false);
    }
}
