#pragma once

#include <QGroupBox>
#include <QList>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;
class SitePermissionStore;
struct SitePermissionDecision;

// The "Site permissions" part of the settings: every remembered decision (origin, permission,
// decision) with a Remove button each. A removal takes effect at once; the site asks again.
// The decisions of a further account's profile are listed after the usual ones, each saying
// whose they are.
class SitePermissionsSection : public QGroupBox
{
    Q_OBJECT

public:
    SitePermissionsSection(SitePermissionStore &store, QWidget *parent = nullptr);

    // Lists the decisions of `store` too, as those of `whose` ("Chat — Work").
    void addRecord(const QString &whose, SitePermissionStore &store);

private:
    void rebuild();

    struct Record
    {
        QString whose; // empty for the usual profile's
        QPointer<SitePermissionStore> store;
    };
    QWidget *makeRow(QWidget *list, const SitePermissionDecision &decision, const Record &record);

    QList<Record> m_records;
    QScrollArea *m_scroll;
    QVBoxLayout *m_rows;
};
