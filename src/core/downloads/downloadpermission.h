#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The origin whose document handed over a download, as far as its address tells: a generated
// file (blob:) names the origin that made it; data: and about: addresses have none of their
// own and count as the page's.
QString downloadOrigin(const QUrl &download, const QUrl &page);

enum class DownloadVerdict { save, askForFile, askForMultiple, cancel };

struct DownloadFacts
{
    bool hadUserGesture = false;
    // Downloads this page already started on the same gesture.
    int earlierOnThisGesture = 0;
    // The download comes from the origin of the page the user sees (not a frame of another).
    bool fromPageOrigin = true;
    // The remembered "multiple downloads" answer of the page's origin.
    std::optional<bool> multipleRemembered;
};

// A download the user clicked for is saved; one without a gesture, or from another origin's
// frame, is asked for; more than one on a gesture is asked for once as "multiple downloads".
DownloadVerdict decideDownload(const DownloadFacts &facts);

// "example.com wants to download report.pdf"
QString downloadQuestion(const QUrl &origin, const QString &fileName);
