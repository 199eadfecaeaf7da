/*
 * Shows one row for each remembered site decision, read from one or more permission stores. Each
 * store's change signal leads to rebuild(), which throws all rows away and makes them anew through
 * makeRow(), so no row has to be kept in step with its decision. A Remove button only asks the
 * store to forget; the row goes with the rebuild that follows. Each rebuild also fixes the scroll
 * area's height to suit the rows.
 */
#include "settings/sitepermissionssection.h"

#include "permissions/sitepermissionstore.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The height limit in rows; further decisions are reached by scrolling.
constexpr int visibleRows = 4;

} // namespace

SitePermissionsSection::SitePermissionsSection(SitePermissionStore &store, QWidget *parent)
    : QGroupBox(tr("Site permissions"), parent)
    , m_records{{QString(), &store}}
{
    setObjectName(QStringLiteral("sitePermissions"));
    auto *layout = new QVBoxLayout(this);
    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list sits on the group's own background, like the other sections' controls.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    scroll->setWidget(list);
    layout->addWidget(scroll);
    connect(&store, &SitePermissionStore::decisionsChanged, this, &SitePermissionsSection::rebuild);
    // Needs m_scroll, m_rows and the first record, so it comes after the layout is built.
    rebuild();
}

void SitePermissionsSection::addRecord(const QString &whose, SitePermissionStore &store)
{
    // No earlier record is looked for: a store given twice would have its decisions listed twice.
    m_records.append({whose, &store});
    connect(&store, &SitePermissionStore::decisionsChanged, this, &SitePermissionsSection::rebuild);
    rebuild();
}

QWidget *SitePermissionsSection::makeRow(QWidget *list, const SitePermissionDecision &decision,
                                         const Record &record)
{
    auto *row = new QWidget(list);
    row->setObjectName(QStringLiteral("sitePermissionRow"));
    row->setProperty("origin", decision.origin);
    row->setProperty("permission", permissionKey(decision.permission));
    row->setProperty("whose", record.whose);
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    auto *origin = new QLabel(decision.origin, row);
    origin->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QString said = permissionTitle(decision.permission) + QStringLiteral(" \u00b7 ")
                   + (decision.allowed ? tr("Allowed") : tr("Not allowed"));
    if (!record.whose.isEmpty())
        said += QStringLiteral(" \u00b7 ") + record.whose;
    auto *what = new QLabel(said, row);
    // `whose` comes from the caller, so anything in it that looks like markup is shown as it
    // stands.
    what->setTextFormat(Qt::PlainText);
    what->setEnabled(false); // the secondary line in the palette's quieter colour
    auto *remove = new QPushButton(tr("Remove"), row);
    const QString accessible =
        tr("Remove %1 for %2").arg(permissionTitle(decision.permission), decision.origin);
    remove->setAccessibleName(
        record.whose.isEmpty() ? accessible : accessible + QStringLiteral(" \u00b7 ") + record.whose);
    grid->addWidget(origin, 0, 0);
    grid->addWidget(what, 1, 0);
    grid->addWidget(remove, 0, 1, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
    // `decision` refers to an element of the list rebuild() walks through, while the click comes
    // much later, so the lambda keeps copies.
    const QString originKey = decision.origin;
    const SitePermission permission = decision.permission;
    connect(remove, &QPushButton::clicked, this, [this, store = record.store, originKey, permission] {
        // Queued: the button that was clicked goes with the rows rebuilt after the removal.
        QMetaObject::invokeMethod(
            this,
            [store, originKey, permission] {
                // The captured QPointer is null if the store was destroyed between the click and
                // this queued call.
                if (store)
                    store->forget(originKey, permission);
            },
            Qt::QueuedConnection);
    });
    return row;
}

void SitePermissionsSection::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // Taking an item out of the layout leaves its widget alive, so both are deleted. The
        // closing stretch has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    QWidget *list = m_rows->parentWidget();
    int shown = 0;
    int rowHeight = 0;
    for (const Record &record : std::as_const(m_records)) {
        if (!record.store)
            continue;
        for (const SitePermissionDecision &decision : record.store->decisions()) {
            QWidget *row = makeRow(list, decision, record);
            m_rows->addWidget(row);
            // The last row's height stands for all of them, as makeRow() builds each from the same
            // parts.
            rowHeight = row->sizeHint().height();
            ++shown;
        }
    }
    if (shown == 0) {
        auto *empty = new QLabel(tr("No site has a remembered permission."), list);
        empty->setObjectName(QStringLiteral("noSitePermissions"));
        empty->setEnabled(false);
        m_rows->addWidget(empty);
    }
    m_rows->addStretch(1);
    const int rows = std::clamp(shown, 1, visibleRows);
    // With rows 40 high and a spacing of 6, seven decisions give 4 * 40 + 3 * 6 = 178 and a single
    // one gives 40. With none, item 0 is the label added above, and its own height counts.
    m_scroll->setFixedHeight(shown == 0 ? m_rows->itemAt(0)->sizeHint().height()
                                        : rows * rowHeight + (rows - 1) * m_rows->spacing());
}
