#pragma once

#include <QGroupBox>

class QScrollArea;
class QVBoxLayout;
class SitePermissionStore;

// The "Site permissions" part of the settings: every remembered decision (origin, permission,
// decision) with a Remove button each. A removal takes effect at once; the site asks again.
class SitePermissionsSection : public QGroupBox
{
    Q_OBJECT

public:
    SitePermissionsSection(SitePermissionStore &store, QWidget *parent = nullptr);

private:
    void rebuild();

    SitePermissionStore &m_store;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rows;
};
