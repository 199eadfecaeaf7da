#pragma once

#include <QString>

#include <functional>

// The rules for the name a downloaded file gets in the Downloads folder.
namespace DownloadName {

// The name a page suggests, made into one plain file name: no folder part (so "../../x" is
// "x"), no control characters, no leading dots, no blanks at either end, at most 240 bytes of UTF-8 with the
// extension kept; "download" when nothing is left.
QString safeFileName(const QString &suggested);

// `name` when `taken` says it is free, otherwise "stem (n).ext" with the smallest free n
// from 1 ("report (1).pdf"); a double extension such as ".tar.gz" stays whole.
QString uniqueFileName(const QString &name, const std::function<bool(const QString &)> &taken);

} // namespace DownloadName
