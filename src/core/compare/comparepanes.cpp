/*
 * Works out which services Compare shows side by side and stores that choice. panesToOpen() checks
 * remembered panes against the services on offer, and the functions after it return a changed copy
 * for one user action. RememberedPanes reads and writes without checking keys or sizes, so what it
 * returns should pass through panesToOpen() before use.
 */
#include "compare/comparepanes.h"

#include "platform/preferences.h"

namespace {

const QString panesKey = QStringLiteral("ComparePanes");
const QString sizesKey = QStringLiteral("ComparePaneSizes");

} // namespace

std::optional<ComparePanes> panesToOpen(const ComparePanes &remembered, const QStringList &offered,
                                        const QString &shownKey)
{
    QStringList keys;
    for (const QString &key : remembered.keys) {
        // Drops services no longer offered, repeated keys and those beyond the fourth, keeping the
        // remembered order.
        if (offered.contains(key) && !keys.contains(key) && keys.size() < ComparePanes::maxPanes)
            keys.append(key);
    }
    const bool keptAsRemembered = keys == remembered.keys;
    QStringList candidates = offered;
    // The shown service is now in the candidates twice; the contains test in the loop skips the
    // second.
    if (offered.contains(shownKey))
        candidates.prepend(shownKey);
    for (const QString &key : std::as_const(candidates)) {
        if (keys.size() >= ComparePanes::minPanes)
            break;
        if (!keys.contains(key))
            keys.append(key);
    }
    if (keys.size() < ComparePanes::minPanes)
        return std::nullopt;
    // Sizes belong to panes by position, so one dropped or added key makes them all useless, as
    // does a width of zero or less. The panes then open at equal widths.
    const bool sizesFit = keptAsRemembered && keys == remembered.keys
                          && remembered.sizes.size() == keys.size()
                          && std::all_of(remembered.sizes.cbegin(), remembered.sizes.cend(),
                                         [](int size) { return size > 0; });
    return ComparePanes{keys, sizesFit ? remembered.sizes : QList<int>()};
}

QStringList withServiceAt(QStringList keys, int index, const QString &key)
{
    if (index < 0 || index >= keys.size())
        return keys;
    // With A, B, C and C chosen for index 0 the result is C, B, A. A service chosen for its own
    // pane swaps with itself.
    if (const qsizetype other = keys.indexOf(key); other >= 0)
        keys.swapItemsAt(index, other);
    else
        keys[index] = key;
    return keys;
}

std::optional<ComparePanes> withoutPane(const ComparePanes &panes, int index)
{
    if (index < 0 || index >= panes.keys.size() || panes.keys.size() <= ComparePanes::minPanes)
        return std::nullopt;
    ComparePanes fewer = panes;
    fewer.keys.removeAt(index);
    // Compared with the count before the removal, because fewer.keys is already one shorter.
    if (fewer.sizes.size() == panes.keys.size())
        fewer.sizes.removeAt(index);
    else
        fewer.sizes.clear();
    return fewer;
}

ComparePanes withPaneAdded(const ComparePanes &panes, const QStringList &offered)
{
    if (panes.keys.size() >= ComparePanes::maxPanes)
        return panes;
    for (const QString &key : offered) {
        // The new pane has no width yet, so all sizes are dropped.
        if (!panes.keys.contains(key))
            return ComparePanes{panes.keys + QStringList{key}, {}};
    }
    return panes;
}

RememberedPanes::RememberedPanes(Preferences &preferences)
    : m_preferences(preferences)
{}

ComparePanes RememberedPanes::panes() const
{
    ComparePanes panes{m_preferences.stringListValue(panesKey), {}};
    for (const QString &text : m_preferences.stringListValue(sizesKey)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        // Skipping just the unreadable number would shift the later widths onto the wrong panes.
        if (!ok) {
            panes.sizes.clear();
            break;
        }
        panes.sizes.append(size);
    }
    return panes;
}

void RememberedPanes::remember(const ComparePanes &panes)
{
    QStringList sizes;
    for (int size : panes.sizes)
        sizes.append(QString::number(size));
    m_preferences.setStringList(panesKey, panes.keys);
    // Written even when empty, so that old widths do not outlive the panes they belonged to.
    m_preferences.setStringList(sizesKey, sizes);
}
