#include "library/savedconversation.h"

#include "downloads/downloadname.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString fence = QStringLiteral("---");

// A YAML double-quoted scalar is a JSON string: the JSON writer's escaping keeps quotes,
// backslashes, line breaks and control characters inside the value.
QByteArray quoted(const QString &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Every line end as "\n": a file written elsewhere may end its lines in "\r\n", and a run of
// carriage returns before a line feed goes with it, so that what is read holds no "\r\n" and
// reads back the same once written again.
QString withPlainLineEnds(const QByteArray &bytes)
{
    static const QRegularExpression carriageReturns(QStringLiteral("\r+\n"));
    return QString::fromUtf8(bytes).replace(carriageReturns, QStringLiteral("\n"));
}

QString unquoted(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.startsWith(QLatin1Char('"'))) {
        const QJsonDocument array = QJsonDocument::fromJson(QByteArray("[") + trimmed.toUtf8()
                                                            + QByteArray("]"));
        if (array.isArray() && array.array().at(0).isString())
            return array.array().at(0).toString();
    }
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('\'')) && trimmed.endsWith(QLatin1Char('\'')))
        return trimmed.mid(1, trimmed.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return trimmed;
}

} // namespace

QByteArray SavedConversation::toFile() const
{
    QByteArray out = fence.toUtf8() + '\n';
    out += "title: " + quoted(title) + '\n';
    out += "service: " + quoted(service) + '\n';
    out += "address: " + quoted(address.toString(QUrl::FullyEncoded)) + '\n';
    out += "time: " + quoted(time.toUTC().toString(Qt::ISODate)) + '\n';
    out += fence.toUtf8() + "\n\n";
    // The text ends in one line break: a carriage return left at its end would join the one
    // written after it and be read as a plain line end, so a second save would change the file.
    QString body = markdown;
    while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    return out + body.toUtf8() + '\n';
}

SavedConversation SavedConversation::fromFile(const QByteArray &bytes, const QString &fallbackTitle)
{
    SavedConversation conversation;
    conversation.title = fallbackTitle;
    const QString text = withPlainLineEnds(bytes);
    if (!text.startsWith(fence + QLatin1Char('\n'))) {
        conversation.markdown = text;
        return conversation;
    }
    const qsizetype end = text.indexOf(QLatin1Char('\n') + fence + QLatin1Char('\n'), fence.size());
    if (end < 0) {
        conversation.markdown = text;
        return conversation;
    }
    const QStringList lines = text.mid(fence.size() + 1, end - fence.size() - 1).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = unquoted(line.mid(colon + 1));
        if (key == QLatin1String("title") && !value.isEmpty())
            conversation.title = value;
        else if (key == QLatin1String("service"))
            conversation.service = value;
        else if (key == QLatin1String("address"))
            conversation.address = QUrl(value);
        else if (key == QLatin1String("time"))
            conversation.time = QDateTime::fromString(value, Qt::ISODate).toUTC();
    }
    QString body = text.mid(end + fence.size() + 2);
    if (body.startsWith(QLatin1Char('\n')))
        body.remove(0, 1);
    conversation.markdown = body;
    return conversation;
}

QString conversationFileName(const SavedConversation &conversation)
{
    QString title = conversation.title.simplified();
    if (title.isEmpty())
        title = QStringLiteral("Conversation");
    // A title is never a path: separators and the characters other desktops refuse in names
    // become dashes, so the date in front stays part of the name.
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        title.replace(c, QLatin1Char('-'));
    const QString date = conversation.time.toUTC().date().toString(Qt::ISODate);
    // The name rules of downloads: no folder part, no control characters, no leading dot.
    return DownloadName::safeFileName(date + QLatin1Char(' ') + title.left(120) + QStringLiteral(".md"));
}

bool isConversationFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".md"), Qt::CaseInsensitive)
           && !fileName.startsWith(QLatin1Char('.'));
}

QUrl conversationAddress(const QUrl &pageAddress)
{
    return pageAddress.adjusted(QUrl::RemoveFragment);
}
