#pragma once

#include <QtGlobal>

#include <optional>

// What a page's activity script counted since its previous report: the characters its document
// gained (net: text replaced by text of the same length counts nothing, as a ticking clock does),
// the stream events it saw (a chunk of a streamed body read, an EventSource or WebSocket
// message), the streamed bodies it is reading now, and how long ago the last of these was. A
// request alone is none of these: a page that polls its server is not writing anything.
struct PageActivityReport
{
    qint64 atMs = 0; // the host's monotonic time of the report
    qint64 textAdded = 0;
    int streamEvents = 0;
    int openStreams = 0;
    // Milliseconds between the last counted change or event and the report; none when the
    // report saw neither.
    std::optional<qint64> lastActivityAgoMs;
};

// How the reports are read.
struct AnswerRules
{
    // The quiet that ends an answer: long enough to outlast the pauses of a streaming answer,
    // short enough that the notice comes soon after the last word.
    static constexpr qint64 defaultQuietMs = 3000;
    // A stream held open with nothing on it (a model thinking) keeps the page busy this long.
    static constexpr qint64 defaultOpenStreamPatienceMs = 120'000;
    // Fewer characters than this are no answer: a clock going from 9:59 to 10:00, a counter.
    static constexpr qint64 defaultMinAnswerCharacters = 20;

    qint64 quietMs = defaultQuietMs;
    qint64 openStreamPatienceMs = defaultOpenStreamPatienceMs;
    qint64 minAnswerCharacters = defaultMinAnswerCharacters;
};

// One page's activity as the host follows it from report to report.
struct AnswerActivity
{
    std::optional<qint64> lastActivityMs;
    int openStreams = 0;
    // The document's net growth, and the stream events, since this stretch of activity began.
    qint64 answerCharacters = 0;
    qint64 answerStreamEvents = 0;
    bool busy = false;

    bool operator==(const AnswerActivity &) const = default;
};

struct AnswerStep
{
    AnswerActivity activity;
    // A stretch of activity that added an answer's worth of text ended while the page was not
    // on screen: the user is to be told, once.
    bool answerReady = false;
};

// The page's activity after `report`; `onScreen` says whether the user sees the page as the
// report comes. A page is busy while something changed within the quiet time, or while it reads
// a stream that had something on it within the patience. The end of a busy stretch is an answer
// when something streamed in during it, the document grew by at least the minimum, and the page
// is not on screen then: a page that only builds itself after loading writes no answer.
AnswerStep advanceAnswerActivity(const AnswerActivity &activity, const PageActivityReport &report,
                                 bool onScreen, const AnswerRules &rules = {});
