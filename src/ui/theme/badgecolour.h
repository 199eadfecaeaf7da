#pragma once

#include <QColor>

// The red of every badge dot: the menu button's and the menu items'.
inline const QColor badgeColour{0xE5, 0x39, 0x35};
