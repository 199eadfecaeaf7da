#include "settings/sitepermissionssection.h"

#include "permissions/sitepermissionstore.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int visibleRows = 4;

} // namespace

SitePermissionsSection::SitePermissionsSection(SitePermissionStore &store, QWidget *parent)
    : QGroupBox(tr("Site permissions"), parent)
    , m_store(store)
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
    rebuild();
}

void SitePermissionsSection::rebuild()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *list = m_rows->parentWidget();
    const auto &decisions = m_store.decisions();
    if (decisions.isEmpty()) {
        auto *empty = new QLabel(tr("No site has a remembered permission."), list);
        empty->setObjectName(QStringLiteral("noSitePermissions"));
        empty->setEnabled(false);
        m_rows->addWidget(empty);
    }
    int rowHeight = 0;
    for (const SitePermissionDecision &decision : decisions) {
        auto *row = new QWidget(list);
        row->setObjectName(QStringLiteral("sitePermissionRow"));
        row->setProperty("origin", decision.origin);
        row->setProperty("permission", permissionKey(decision.permission));
        auto *grid = new QGridLayout(row);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(0);
        auto *origin = new QLabel(decision.origin, row);
        origin->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *what = new QLabel(permissionTitle(decision.permission) + QStringLiteral(" \u00b7 ")
                                    + (decision.allowed ? tr("Allowed") : tr("Not allowed")),
                                row);
        what->setEnabled(false); // the secondary line in the palette's quieter colour
        auto *remove = new QPushButton(tr("Remove"), row);
        remove->setAccessibleName(
            tr("Remove %1 for %2").arg(permissionTitle(decision.permission), decision.origin));
        grid->addWidget(origin, 0, 0);
        grid->addWidget(what, 1, 0);
        grid->addWidget(remove, 0, 1, 2, 1, Qt::AlignVCenter);
        grid->setColumnStretch(0, 1);
        const QString originKey = decision.origin;
        const SitePermission permission = decision.permission;
        connect(remove, &QPushButton::clicked, this, [this, originKey, permission] {
            // Queued: the button that was clicked goes with the rows rebuilt after the removal.
            QMetaObject::invokeMethod(
                this, [this, originKey, permission] { m_store.forget(originKey, permission); },
                Qt::QueuedConnection);
        });
        m_rows->addWidget(row);
        rowHeight = row->sizeHint().height();
    }
    m_rows->addStretch(1);
    const int rows = std::clamp(int(decisions.size()), 1, visibleRows);
    m_scroll->setFixedHeight(decisions.isEmpty() ? m_rows->itemAt(0)->sizeHint().height()
                                                 : rows * rowHeight + (rows - 1) * m_rows->spacing());
}
