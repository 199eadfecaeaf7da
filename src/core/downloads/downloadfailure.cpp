/*
 * Turns the engine's number for an interrupted download into a sentence for the downloads list.
 * The sentence comes back in its source wording: QT_TRANSLATE_NOOP only marks it for the
 * translation files, and DownloadListModel::statusText() looks up the translation when it shows
 * the entry. Related numbers share a sentence, and a number without a case of its own gets a
 * general one.
 */
#include "downloads/downloadfailure.h"

#include <QtGlobal>

namespace {

// The engine's reasons, by the numbers it reports them with.
enum Reason {
    // The values must stay equal to the numbers passed in as interruptReason, since the switch
    // below compares them directly. They have gaps, so they are written out instead of counted up.
    fileFailed = 1,
    fileAccessDenied = 2,
    fileNoSpace = 3,
    fileNameTooLong = 5,
    fileTooLarge = 6,
    fileVirusInfected = 7,
    fileTransientError = 10,
    fileBlocked = 11,
    fileSecurityCheckFailed = 12,
    fileTooShort = 13,
    fileHashMismatch = 14,
    fileSameAsSource = 15,
    networkFailed = 20,
    networkTimeout = 21,
    networkDisconnected = 22,
    networkServerDown = 23,
    networkInvalidRequest = 24,
    serverFailed = 30,
    serverNoRange = 31,
    serverBadContent = 33,
    serverUnauthorized = 34,
    serverCertProblem = 35,
    serverForbidden = 36,
    serverUnreachable = 37,
    serverContentLengthMismatch = 38,
    serverCrossOriginRedirect = 39,
    userCanceled = 40,
    userShutdown = 41,
    crash = 50,
};

} // namespace

// The translation context has to stay "DownloadListModel" in each case, because statusText() looks
// the text up under that context; under another one it would show untranslated.
QString downloadFailureText(int interruptReason, bool cancelledHere)
{
    switch (interruptReason) {
    case fileAccessDenied:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "The Downloads folder cannot be written to"));
    case fileNoSpace: return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The disk is full"));
    case fileNameTooLong:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "The file name is too long for this disk"));
    case fileTooLarge:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The file is too large for this disk"));
    case fileVirusInfected:
    case fileBlocked:
    case fileSecurityCheckFailed:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The file was blocked"));
    case fileFailed:
    case fileTransientError:
    case fileSameAsSource:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The file could not be saved"));
    case fileTooShort:
    case serverContentLengthMismatch:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "The transfer stopped before the file was complete"));
    case fileHashMismatch:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "The file did not arrive as it was sent"));
    case networkTimeout:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The server stopped answering"));
    case networkDisconnected:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "This computer is not connected to a network"));
    case networkFailed:
    case networkServerDown:
    case serverUnreachable:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The server could not be reached"));
    case networkInvalidRequest:
    case serverCrossOriginRedirect:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The download address was refused"));
    case serverUnauthorized:
    case serverForbidden:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "The server did not allow the download"));
    case serverCertProblem:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("DownloadListModel", "The server's identity could not be verified"));
    case serverFailed:
    case serverNoRange:
    case serverBadContent:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The server could not send the file"));
    case userCanceled:
        // The number alone does not tell the two cases apart: 40 with cancelledHere true gives
        // "Cancelled", while 40 with false gives the same text as a file that came up short.
        return cancelledHere ? QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "Cancelled"))
                             : QStringLiteral(QT_TRANSLATE_NOOP(
                                 "DownloadListModel", "The transfer stopped before the file was complete"));
    // fromJson() in the list model uses this text too, so an entry reads the same whether the
    // engine reported the shutdown or the entry was still stored as running at the next start.
    case userShutdown: return quitBeforeDownloadFinishedText;
    case crash:
        return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The download stopped unexpectedly"));
    // Also covers numbers that the enum does not list, such as 4 or 32.
    default: return QStringLiteral(QT_TRANSLATE_NOOP("DownloadListModel", "The download failed"));
    }
}
