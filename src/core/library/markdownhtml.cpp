/*
 * Builds a conversation's HTML page in one pass: the colours become a style sheet, the title and
 * the details are escaped, and the Markdown goes through md4c into a fragment set below them. The
 * fragment is the one part of the conversation inserted without escaping here, because the
 * renderer has already turned it into HTML. Nothing is kept between calls.
 */
#include "library/markdownhtml.h"

#include "library/savedconversation.h"

#include <QLocale>

#include <md4c-html.h>

namespace {

QString cssColour(const ThemeColor &c, double opacity = 1.0)
{
    // Theme channels run from 0 to 1: 0.5 becomes 127.5 and rounds to 128, while values outside
    // the range are held at 0 or 255.
    const auto channel = [](double v) { return qBound(0, qRound(v * 255), 255); };
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(channel(c.red))
        .arg(channel(c.green))
        .arg(channel(c.blue))
        .arg(qBound(0.0, c.alpha * opacity, 1.0));
}

struct PageColours
{
    QString background, text, muted, heading, link, codeBackground, border;
};

PageColours pageColours(const std::optional<DialogThemeColors> &colors)
{
    if (!colors)
        return {QStringLiteral("#ffffff"), QStringLiteral("#1f2328"), QStringLiteral("#59636e"),
                QStringLiteral("#1f2328"), QStringLiteral("#0969da"), QStringLiteral("#f6f8fa"),
                QStringLiteral("#d1d9e0")};
    // The opacity multiplies the theme colour's own alpha: a text colour with alpha 0.5 gives a
    // code background of 0.04.
    return {QStringLiteral("transparent"),     cssColour(colors->text), cssColour(colors->textMuted),
            cssColour(colors->headingText),    cssColour(colors->link), cssColour(colors->text, 0.08),
            cssColour(colors->textMuted, 0.35)};
}

QString styleSheet(const PageColours &c)
{
    // The placeholder numbers follow the order of the arguments at the end, not their order in the
    // sheet: a new colour needs its place in both.
    return QStringLiteral(
               "body { background: %1; color: %2; font-family: sans-serif; font-size: 14px; line-height: 1.5; "
               "margin: 16px; overflow-wrap: anywhere; }"
               "h1, h2, h3, h4, h5, h6 { color: %4; line-height: 1.25; }"
               "h1.conversation-title { font-size: 1.5em; margin: 0 0 4px 0; }"
               ".conversation-meta { color: %3; font-size: 0.9em; margin-bottom: 16px; }"
               "a { color: %5; }"
               "code { background: %6; border-radius: 4px; padding: 0.1em 0.3em; font-size: 0.9em; }"
               "pre { background: %6; border-radius: 6px; padding: 10px 12px; overflow-x: auto; }"
               "pre code { background: none; padding: 0; }"
               "blockquote { border-left: 3px solid %7; color: %3; margin: 0; padding: 0 12px; }"
               "table { border-collapse: collapse; }"
               "th, td { border: 1px solid %7; padding: 4px 8px; }"
               "hr { border: none; border-top: 1px solid %7; }")
        .arg(c.background, c.text, c.muted, c.heading, c.link, c.codeBackground, c.border);
}

void appendOutput(const MD_CHAR *text, MD_SIZE size, void *userdata)
{
    // The renderer hands over its output in pieces that are not null-terminated, so the size
    // counts. They are gathered as bytes and decoded once complete, since a piece need not end at
    // a character's boundary.
    static_cast<QByteArray *>(userdata)->append(text, qsizetype(size));
}

} // namespace

QString MarkdownHtml::fragment(const QString &markdown)
{
    const QByteArray input = markdown.toUtf8();
    QByteArray output;
    // The size is in UTF-8 bytes, not in characters of the QString.
    md_html(input.constData(), MD_SIZE(input.size()), appendOutput, &output,
            MD_DIALECT_GITHUB | MD_FLAG_NOHTML, 0);
    return QString::fromUtf8(output);
}

QString MarkdownHtml::document(const SavedConversation &conversation,
                               const std::optional<DialogThemeColors> &colors)
{
    QStringList meta;
    if (!conversation.service.isEmpty())
        meta << conversation.service.toHtmlEscaped();
    if (conversation.time.isValid()) {
        const QDateTime local = conversation.time.toLocalTime();
        const QString when = QLocale().toString(local.date(), QLocale::LongFormat) + QLatin1Char(' ')
                             + QLocale().toString(local.time(), QLocale::ShortFormat);
        meta << when.toHtmlEscaped();
    }
    if (conversation.address.isValid() && !conversation.address.isEmpty()) {
        // Percent-encoding alone leaves "&" as it is; escaping makes it "&amp;", which suits both
        // the attribute and the link's text.
        const QString address = conversation.address.toString(QUrl::FullyEncoded).toHtmlEscaped();
        meta << QStringLiteral("<a href=\"%1\">%1</a>").arg(address);
    }
    // All four values go in with a single arg call, which does not look for placeholders inside
    // inserted text. With chained calls, a "%2" in a title or a "%20" in an address could be taken
    // for one.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>%2</style></head><body>"
                          "<h1 class=\"conversation-title\">%1</h1><div class=\"conversation-meta\">%3</div>"
                          "%4</body></html>\n")
        .arg(conversation.title.toHtmlEscaped(), styleSheet(pageColours(colors)),
             meta.join(QStringLiteral(" \u00b7 ")), fragment(conversation.markdown));
}
