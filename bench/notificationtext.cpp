// How the notification text rules scale with the size of a body. A notification's text work
// (its preview, its page and its copy text) is timed for a 1 MB and a 10 MB body of mixed
// markup: linear rules take about ten times as long for ten times the text.
// Prints time(10 MB) / time(1 MB), to stay below 12, and the 1 MB time, to stay below 50 ms.

#include "notifications/notificationtext.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Markup of every kind the rules look at: tags, line breaks, paragraph ends, runs of blanks
// and tabs, line feeds, a line-break tag with blanks inside, entities and non-ASCII text.
QString bodyOfSize(qsizetype bytes)
{
    const QString piece = QStringLiteral(
        "<p>Hello <b>there</b>,\t\t this is   a <a href=\"https://x.example/\">link</a>.<br/>Next line"
        "<BR >and more \u00e9t\u00e9 text &amp; signs</P>\n  <div class=\"c\">block</div>   <br  /> end ");
    QString body;
    body.reserve(bytes + piece.size());
    while (body.size() < bytes)
        body += piece;
    body.truncate(bytes);
    return body;
}

// The best of several runs, in milliseconds, of all the text work for one notification.
double textWorkMs(const QString &body, int runs)
{
    PendingNotification notification;
    notification.recipientId = 1;
    notification.title = QStringLiteral("Title");
    notification.body = body;
    std::vector<double> times;
    qsizetype sink = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink += NotificationText::previewText(notification.body, 90).size();
        sink += NotificationText::bodyHTML(notification, QStringLiteral("<style></style>")).size();
        sink += NotificationText::detailCopyText(notification).size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (sink == 0)
        std::fprintf(stderr, "no text was made\n");
    return *std::min_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    const QString small = bodyOfSize(1000 * 1000);
    const QString large = bodyOfSize(10 * 1000 * 1000);
    textWorkMs(small, 1); // warm-up
    const double smallMs = textWorkMs(small, runs);
    const double largeMs = textWorkMs(large, runs);
    const double ratio = largeMs / smallMs;
    std::printf("notification text: 1 MB body %.1f ms, 10 MB body %.1f ms (best of %d)\n", smallMs, largeMs,
                runs);
    std::printf("time(10 MB) / time(1 MB) = %.2f (target below 12); 1 MB under 50 ms: %s\n", ratio,
                smallMs < 50.0 ? "yes" : "no");
    return 0;
}
