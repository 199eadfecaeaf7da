/*
 * Loads the capture script from the program's resources and turns the page's JSON answer into a
 * title, Markdown and a selection flag.
 */
#include "library/conversationcapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QString ConversationCapture::script()
{
    QFile file(QStringLiteral(":/library/conversationcapture.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

std::optional<ConversationCapture::Captured> ConversationCapture::parseAnswer(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QString)
        return std::nullopt;
    // Text that is not JSON gives an empty object, so the test for a "markdown" string below
    // rejects it too.
    const QJsonDocument document = QJsonDocument::fromJson(answer.toString().toUtf8());
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("markdown")).isString() || object.contains(QLatin1String("error")))
        return std::nullopt;
    Captured captured;
    // A missing title becomes an empty one and does not reject the answer.
    captured.title = object.value(QLatin1String("title")).toString().simplified();
    captured.markdown = object.value(QLatin1String("markdown")).toString();
    captured.fromSelection = object.value(QLatin1String("fromSelection")).toBool();
    if (captured.markdown.trimmed().isEmpty())
        return std::nullopt;
    return captured;
}
