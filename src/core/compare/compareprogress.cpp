/*
 * Moves a pane's progress on from what its page was seen doing, and tells when all answers are in.
 * progressAfter() returns idle, typing and noComposer unchanged, so the caller has to set and
 * leave those itself.
 */
#include "compare/compareprogress.h"

#include <algorithm>

PaneProgress progressAfter(PaneProgress progress, bool busy, qint64 sinceSentMs)
{
    switch (progress) {
    case PaneProgress::waiting:
        if (busy)
            return PaneProgress::busy;
        // A quiet page still waits at 14,999 ms and is finished at 15,000.
        return sinceSentMs >= answerStartPatienceMs ? PaneProgress::finished : PaneProgress::waiting;
    case PaneProgress::busy: return busy ? PaneProgress::busy : PaneProgress::finished;
    case PaneProgress::finished:
        // A page that goes on writing after a pause is answering still.
        return busy ? PaneProgress::busy : PaneProgress::finished;
    case PaneProgress::idle:
    case PaneProgress::typing:
    case PaneProgress::noComposer: break;
    }
    return progress;
}

bool allAnswersFinished(const QList<PaneProgress> &panes)
{
    const auto sent = [](PaneProgress p) { return p != PaneProgress::idle && p != PaneProgress::noComposer; };
    // all_of alone would be true for an empty list or when no pane was asked.
    return std::any_of(panes.cbegin(), panes.cend(), sent)
           && std::all_of(panes.cbegin(), panes.cend(),
                          [&](PaneProgress p) { return !sent(p) || p == PaneProgress::finished; });
}
