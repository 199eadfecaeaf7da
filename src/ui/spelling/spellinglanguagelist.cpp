/*
 * A list of the installed dictionaries with a tick box each, filled once on construction. An entry
 * shows a language's display name and keeps its code under Qt::UserRole; the other methods deal in
 * these codes, in the order of the rows.
 */
#include "spelling/spellinglanguagelist.h"

#include "spelling/enginedictionaries.h"
#include "spelling/spellinglanguages.h"

#include <QPalette>

SpellingLanguageList::SpellingLanguageList(int visibleRows, QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("spellingLanguages"));
    // The window's colour behind the entries: the style draws an unticked box in the colour of
    // the list's ground, which in the dark window theme leaves no box to see on it.
    viewport()->setBackgroundRole(QPalette::Window);
    const int rowHeight = fontMetrics().height() + 6;
    for (const QString &language : SpellingLanguages::installedIn(EngineDictionaries::current().path)) {
        auto *item = new QListWidgetItem(SpellingLanguages::displayName(language), this);
        item->setData(Qt::UserRole, language);
        // Without Qt::ItemIsSelectable an entry can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint({0, rowHeight});
    }
    setUniformItemSizes(true);
    // With `visibleRows` 4, two entries give two rows and nine give four with scrolling; an empty
    // list still keeps the height of one.
    setFixedHeight(rowHeight * std::min(visibleRows, std::max(1, count())) + 2 * frameWidth());
}

QStringList SpellingLanguageList::offered() const
{
    QStringList codes;
    for (int row = 0; row < count(); ++row)
        codes.append(item(row)->data(Qt::UserRole).toString());
    return codes;
}

QStringList SpellingLanguageList::ticked() const
{
    QStringList codes;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            codes.append(item(row)->data(Qt::UserRole).toString());
    }
    return codes;
}

// Sets every row, so earlier ticks do not survive; a code without an installed dictionary has no
// row and is dropped.
void SpellingLanguageList::tick(const QStringList &languages)
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *entry = item(row);
        entry->setCheckState(languages.contains(entry->data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                      : Qt::Unchecked);
    }
}
