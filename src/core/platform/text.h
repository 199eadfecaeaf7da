#pragma once

#include <QString>

// The text without leading and trailing blanks and tabs (other white space stays).
QString trimmedBlanksAndTabs(const QString &text);
