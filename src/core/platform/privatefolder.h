#pragma once

#include <QString>

// Folders that only the user the application runs as can enter: where a socket that takes
// requests may live, as another local user could otherwise listen in its place or read what
// is handed over.

// True when `path` is a folder (not a link to one) owned by the running user that no one else
// may read, write or enter (mode 0700).
bool isPrivateFolder(const QString &path);

// Makes `path` (with any missing parents) and gives it mode 0700; true when it is then a
// private folder by the test above.
bool makePrivateFolder(const QString &path);
