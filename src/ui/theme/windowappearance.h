#pragma once

#include <QString>

// The window appearance chosen by the AppTheme setting: exactly "Light" or "Dark" forces a
// light or dark palette across the application; anything else gives back the platform's own
// style and palette.
namespace WindowAppearance {

void applyWindowTheme(const QString &appTheme);

} // namespace WindowAppearance
