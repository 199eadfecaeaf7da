#include "pagescript.h"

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
