#pragma once

#include <QString>
#include <QtGlobal>

// The texts are the list's own, kept in its file as written here and shown in the user's
// language. What the downloads list says when a download stopped short, in our own words for every
// reason the engine gives (its own texts blame the user for a transfer the server cut off).
// `interruptReason` is the engine's number for the reason; `cancelledHere` says whether the
// user cancelled it in the list: the engine also reports a cancel when its own attempts to
// resume a broken transfer run out.
QString downloadFailureText(int interruptReason, bool cancelledHere);

// A download still running when the program ended.
inline const QString quitBeforeDownloadFinishedText = QStringLiteral(
    QT_TRANSLATE_NOOP("DownloadListModel", "Nimbrel quit before the download finished"));
