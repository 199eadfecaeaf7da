#pragma once

#include <QString>

namespace UpdateDownload {

// Asks the desktop to open the downloaded update with its default application (the disk
// image mounts; a package goes to the software installer), then quits the application in the
// orderly way 1.5 seconds later, so that termination handling runs.
void openDownloadAndQuit(const QString &file);

} // namespace UpdateDownload
