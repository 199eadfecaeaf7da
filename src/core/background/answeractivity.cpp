#include "background/answeractivity.h"

#include <algorithm>

AnswerStep advanceAnswerActivity(const AnswerActivity &activity, const PageActivityReport &report,
                                 bool onScreen, const AnswerRules &rules)
{
    AnswerStep step{activity, false};
    AnswerActivity &next = step.activity;
    next.openStreams = report.openStreams;
    const bool changed = report.textAdded > 0 || report.streamEvents > 0;
    if (changed) {
        const qint64 ago = std::max<qint64>(0, report.lastActivityAgoMs.value_or(0));
        next.lastActivityMs = std::max(next.lastActivityMs.value_or(report.atMs - ago), report.atMs - ago);
    }
    // Text taken away counts against the answer too: a page that swaps one block for another
    // of the same size has not written anything.
    next.answerCharacters += report.textAdded;
    next.answerStreamEvents += report.streamEvents;

    if (next.lastActivityMs) {
        const qint64 quiet = report.atMs - *next.lastActivityMs;
        next.busy = quiet < rules.quietMs || (next.openStreams > 0 && quiet < rules.openStreamPatienceMs);
    } else {
        next.busy = false;
    }
    if (activity.busy && !next.busy) {
        step.answerReady = !onScreen && next.answerStreamEvents > 0
                           && next.answerCharacters >= rules.minAnswerCharacters;
        next.answerCharacters = 0;
        next.answerStreamEvents = 0;
    } else if (!next.busy && !changed) {
        // Idle between stretches: a shrinking document is not owed to the next answer.
        next.answerCharacters = 0;
        next.answerStreamEvents = 0;
    }
    return step;
}
