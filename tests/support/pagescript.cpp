/*
 * Scripts sent to a page answer through a callback; here the test's thread runs the event loop
 * until the answer comes, so callers get a plain value back. The element lookup and the key
 * functions are built on that wait. keysSeenBy() and waitUntilTakingKeys() read globals that exist
 * only in a page whose HTML went through withKeyRecorder() or otherwise ran the recorder script.
 */
#include "pagescript.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

QVariant runPageScript(QWebEnginePage &page, const QString &script, QWebEngineScript::ScriptWorldId world,
                       int timeoutMs)
{
    // An answer may still come after the wait has given up: it lands here, not in a frame
    // that has gone.
    struct Answer
    {
        QVariant value;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page.runJavaScript(script, world, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&answer] { return answer->done; }, timeoutMs))
        qWarning("the page did not answer the script: %s", qPrintable(script));
    return answer->value;
}

std::optional<QPoint> elementCentre(QWebEnginePage &page, const QString &id, int timeoutMs)
{
    const QVariantList box =
        runPageScript(
            page,
            QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                .arg(id),
            QWebEngineScript::MainWorld, timeoutMs)
            .toList();
    // A missing element makes the script throw, so no list comes back and the size is 0, just as
    // after a timeout.
    if (box.size() != 2)
        return std::nullopt;
    return QPoint(box.at(0).toInt(), box.at(1).toInt());
}

QByteArray serverTickScript(const QByteArray &addressExpression)
{
    // The next fetch is set up in finally, after a failed fetch too, so one lost report does not
    // end the series. The expression is pasted in as it is: a literal address must bring its own
    // quotes.
    return "(function tick() { fetch(" + addressExpression
           + ").catch(() => {}).finally(() => setTimeout(tick, 100)); })();";
}

QByteArray keyRecorderScript()
{
    // Listening in the capture phase on the window counts a key before handlers on the page's
    // elements can stop it.
    return "window.keysSeen = []; window.keysTaken = 0;"
           "addEventListener('keydown', e => { ++keysTaken; if (!['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) "
           "keysSeen.push(e.key); }, true);";
}

QByteArray withKeyRecorder(const QByteArray &html)
{
    QByteArray recorded = html;
    const QByteArray script = "<script>" + keyRecorderScript() + "</script>";
    const qsizetype end = recorded.lastIndexOf("</body>");
    if (end < 0)
        recorded.append(script);
    else
        recorded.insert(end, script);
    return recorded;
}

QStringList keysSeenBy(QWebEnginePage &page)
{
    return runPageScript(page, QStringLiteral("keysSeen")).toStringList();
}

bool waitUntilTakingKeys(QWebEnginePage &page, int timeoutMs)
{
    // Both waits share one deadline: if loading takes 5 of 20 seconds, the taps get the remaining
    // 15.
    const QDeadlineTimer deadline(timeoutMs);
    if (!QTest::qWaitFor([&page] { return !page.isLoading(); }, timeoutMs))
        return false;
    return QTest::qWaitFor(
        [&page] {
            QWidget *keyboard = QApplication::focusWidget();
            if (!keyboard)
                return false;
            QTest::keyClick(keyboard, Qt::Key_Shift);
            QTest::qWait(50);
            return runPageScript(page, QStringLiteral("keysTaken")).toInt() > 0;
        },
        int(deadline.remainingTime()));
}
