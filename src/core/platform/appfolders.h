#pragma once

#include <QString>

// The user's folders that the application writes to. `applicationSupport` stands for the
// per-user application data folder; `downloads` for the Downloads folder. Either may be empty
// when the platform reports none.
struct AppFolders
{
    QString applicationSupport;
    QString downloads;

    static AppFolders standard();

    // applicationSupport + "Kestmoor/Nimbrel", or empty when there is no such folder.
    QString nimbrelData() const;
};
