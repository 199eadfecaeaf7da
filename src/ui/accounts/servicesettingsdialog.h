#pragma once

#include "accounts/serviceaccounts.h"
#include "spelling/spellinglanguagelist.h"

#include <QDialog>

class AccountBook;
class Preferences;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

// The settings of one entry of the selector (a service's own, or one of its accounts'): mute
// its notifications, keep it always open, its default zoom, its spell-checking languages and a
// style sheet of the user's for its pages. Saved when the user says so; Cancel leaves
// everything as it was.
class ServiceSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    ServiceSettingsDialog(const SelectorEntry &entry, AccountBook &accounts, Preferences &preferences,
                          QWidget *parent = nullptr);

    QCheckBox *muteBox() const { return m_mute; }
    QCheckBox *alwaysOpenBox() const { return m_alwaysOpen; }
    QComboBox *zoomBox() const { return m_zoom; }
    QPlainTextEdit *styleSheetField() const { return m_styleSheet; }
    // One checkable entry per installed dictionary, its code as Qt::UserRole; none ticked: the
    // languages of Settings. Hidden where no dictionary is installed.
    SpellingLanguageList *spellingLanguages() const { return m_spelling; }

    // Writes what the dialog shows.
    void save();

private:
    SelectorEntry m_entry;
    AccountBook &m_accounts;
    Preferences &m_preferences;
    QCheckBox *m_mute;
    QCheckBox *m_alwaysOpen;
    QComboBox *m_zoom;
    QPlainTextEdit *m_styleSheet;
    SpellingLanguageList *m_spelling;
};
