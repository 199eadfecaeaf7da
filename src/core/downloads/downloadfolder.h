#pragma once

#include "platform/appfolders.h"

#include <QString>

// Where the pages' downloads go: the user's Downloads folder, or "Downloads" in the
// application's own data folder when that one is unknown or cannot be written. Created when
// missing; empty when neither can be.
QString downloadFolder(const AppFolders &folders);
