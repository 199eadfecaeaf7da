#pragma once

#include <QString>

#include <functional>

namespace FileManager {

// Asks the desktop's file manager to show the folder of `filePath` with the file selected.
// Where no file manager takes the request (no session bus, none answering on it, a desktop
// without that interface), `otherwise` runs instead: at once, or when the answer comes.
// Opening the folder itself is left to the caller, as that needs the GUI module.
void showFile(const QString &filePath, std::function<void()> otherwise);

} // namespace FileManager
