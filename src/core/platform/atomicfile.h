#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces the file at `path` with `data` so that a reader sees either the old or the new
// content, never a part: the bytes go to a temporary file beside it, which is then renamed
// over the old one. The folder must exist. `beforeCommit` runs between writing and renaming;
// tests use it to stop the process there. Returns false when nothing was replaced.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         const std::function<void()> &beforeCommit = {});

// Creates `folder` and its missing parents; false when it does not exist afterwards.
bool makeFolder(const QString &folder);
