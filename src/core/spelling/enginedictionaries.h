#pragma once

#include <QString>

// The one folder the web engine reads its spelling dictionaries from
// (QTWEBENGINE_DICTIONARIES_PATH, read when the engine starts). Unless the user named one, it
// is a folder of the user's data that links to every dictionary the package ships and holds
// the dictionary made from the user's own words beside them.
namespace EngineDictionaries {

struct Folder
{
    QString path;
    // Whether the folder is ours, so the personal dictionary can be written there.
    bool own = false;
};

// Before the engine starts: keeps a folder the user set; otherwise links `ownFolder` to the
// dictionaries in `shipped` (links to dictionaries no longer shipped go) and points the
// engine at it.
Folder prepare(const QString &shipped, const QString &ownFolder);

// What `prepare` chose in this process; the user's folder, not ours, when it did not run.
Folder current();

} // namespace EngineDictionaries
