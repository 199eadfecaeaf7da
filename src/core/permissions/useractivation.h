#pragma once

#include <QList>
#include <QUrl>
#include <QtGlobal>

#include <optional>

// A page's user activation as the web platform defines it: a click or key press of the user's
// lets the page do what needs one (a download, a screen capture) for a short while after.
//
// A navigation keeps the activation it began with: a link's answer may turn out to be a file
// only once the server has answered, which may be long after the click, and the engine counts
// such a download as clicked for. So each navigation begun on a gesture is remembered, and a
// download of its address comes on that gesture however late it comes.
class UserActivation
{
public:
    // How long a gesture lasts, as the engine itself counts it.
    static constexpr qint64 lifespanMs = 5000;
    // How long a navigation begun on a gesture keeps it for the download it may become; one
    // whose server takes longer than this to answer is asked for as one without a gesture.
    static constexpr qint64 navigationHoldMs = 120000;
    // The latest navigations begun on a gesture that are remembered; older ones are forgotten.
    static constexpr qsizetype navigationsKept = 8;

    void noteInput(qint64 nowMs);
    bool isActive(qint64 nowMs) const;
    // When the last input came, if any.
    std::optional<qint64> inputTime() const { return m_inputAtMs; }
    // The page began a navigation to `url`; `redirected`: its latest one was sent on to `url`
    // by the server, and keeps what it began with.
    void noteNavigation(const QUrl &url, bool redirected, qint64 nowMs);
    // The gesture a download of `url` comes on, as when the gesture was made: that of the
    // navigation to `url` (used up by it), else the active one.
    std::optional<qint64> gestureForDownload(const QUrl &url, qint64 nowMs);
    // A new document starts without one, and its predecessor's navigations are over.
    void reset();

private:
    struct Navigation
    {
        QUrl url;
        std::optional<qint64> gestureAtMs;
        qint64 beganAtMs = 0;
    };

    std::optional<qint64> m_inputAtMs;
    // Newest last; only those begun on a gesture, except `m_latest`.
    QList<Navigation> m_onGesture;
    std::optional<Navigation> m_latest;
};
