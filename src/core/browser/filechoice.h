#pragma once

#include <QString>
#include <QStringList>

// The file dialog's name filters for a file input's `accept` list (".png", "image/png",
// "image/*"): one filter with every pattern those name, then "All files (*)". Only the
// latter when the page names no type.
QStringList fileDialogNameFilters(const QStringList &acceptedTypes);
