#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Replaces the file at `path` with `data` so that a reader sees either the old or the new
// content, never a part: the bytes go to a temporary file beside it, which is then renamed
// over the old one only once every byte has been written out and synced to the disk. The
// folder must exist. `beforeCommit` runs between writing and renaming; tests use it to stop
// the process there. Returns false, logged with the reason, when nothing was replaced: the
// old file is then as it was and no temporary is left.
bool writeFileAtomically(const QString &path, const QByteArray &data,
                         const std::function<void()> &beforeCommit = {});

// Far above the size of any file the profile really holds: a file beyond it is no record of
// ours (or would stall the start for many seconds) and is not read.
inline constexpr qint64 profileFileSizeCap = 8 * 1024 * 1024;

// The content of a profile file read at start, or none when it is missing or unreadable.
// Temporaries that a write of it left behind (the program ended between writing and
// renaming) are removed first. A file larger than `sizeCap` is set aside under
// "<name>.too-large" (replacing an earlier one), logged, and not read.
std::optional<QByteArray> readProfileFile(const QString &path, qint64 sizeCap = profileFileSizeCap);

// Creates `folder` and its missing parents; false when it does not exist afterwards.
bool makeFolder(const QString &folder);
