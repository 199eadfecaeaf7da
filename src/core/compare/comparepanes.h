#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Preferences;

// The services side by side in Compare, each by the key of its kept page, left to right, with
// the width each pane had. Two to four: one is no comparison, and more than four leave each page
// too narrow for its own layout.
struct ComparePanes
{
    static constexpr int minPanes = 2;
    static constexpr int maxPanes = 4;

    QStringList keys;
    QList<int> sizes; // one per key, or empty for equal widths

    bool operator==(const ComparePanes &) const = default;
};

// The panes Compare opens with: the remembered services that are still offered, each once and at
// most four, their sizes kept only when they still match them; filled up to two with the shown
// service and then the offered ones in their order. None when fewer than two services are offered.
std::optional<ComparePanes> panesToOpen(const ComparePanes &remembered, const QStringList &offered,
                                        const QString &shownKey);

// The panes after `key` was chosen for the pane at `index`: a service already in another pane
// trades places with the one it replaces, so that no service is shown twice.
QStringList withServiceAt(QStringList keys, int index, const QString &key);

// The panes after the one at `index` was closed; none when too few would be left to compare.
std::optional<ComparePanes> withoutPane(const ComparePanes &panes, int index);

// The panes after one more was added: the first offered service not shown yet; unchanged at the
// most panes or when every offered service is shown.
ComparePanes withPaneAdded(const ComparePanes &panes, const QStringList &offered);

// The chosen services and pane sizes, kept in the preferences.
class RememberedPanes
{
public:
    explicit RememberedPanes(Preferences &preferences);

    ComparePanes panes() const;
    void remember(const ComparePanes &panes);

private:
    Preferences &m_preferences;
};
