#pragma once

#include <QtGlobal>

#include <optional>

// A page's user activation as the web platform defines it: a click or key press of the user's
// lets the page do what needs one (a download, a screen capture) for a short while after.
class UserActivation
{
public:
    // How long a gesture lasts, as the engine itself counts it.
    static constexpr qint64 lifespanMs = 5000;

    void noteInput(qint64 nowMs);
    bool isActive(qint64 nowMs) const;
    // When the last input came, if any.
    std::optional<qint64> inputTime() const { return m_inputAtMs; }
    // A new document starts without one.
    void reset();

private:
    std::optional<qint64> m_inputAtMs;
};
