#pragma once

#include <QListWidget>
#include <QStringList>

// The installed dictionaries as a list to tick, each entry named in its own language with its
// code as Qt::UserRole, `visibleRows` of them shown whole and the rest scrolled to.
class SpellingLanguageList : public QListWidget
{
    Q_OBJECT

public:
    explicit SpellingLanguageList(int visibleRows, QWidget *parent = nullptr);

    // The codes of every entry, in the list's order.
    QStringList offered() const;
    QStringList ticked() const;
    // Ticks the entries of `languages` and unticks the others.
    void tick(const QStringList &languages);
};
