#include "notifications/notificationtext.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace {

// Whether `text` starts with `prefix` (lower-case ASCII), letters compared in either case.
bool startsWithAsciiIgnoringCase(QStringView text, QLatin1String prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t lower = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        if (lower != char16_t(prefix.at(i).unicode()))
            return false;
    }
    return true;
}

// What `\s` matches in these rules: ASCII white space (blank, tab, line feed, vertical tab,
// form feed, carriage return), nothing beyond.
bool isAsciiSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}
// Every run of white space becomes one blank; then both ends are trimmed.
QString collapsedSpace(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *end = out.data();
    bool inRun = false;
    for (const QChar c : text) {
        if (isAsciiSpace(c)) {
            inRun = true;
            continue;
        }
        if (inRun)
            *end++ = QLatin1Char(' ');
        inRun = false;
        *end++ = c;
    }
    out.truncate(end - out.constData());
    return std::move(out).trimmed();
}

// The length of a line-break tag (`<br\s*/?>`, any case), or of the end tag of a paragraph
// or another block whose end separates words (a list item, a division, a heading, a table
// row; any case), starting at `at`, or 0 when none starts there.
qsizetype lineBreakTagAt(QStringView text, qsizetype at)
{
    const QStringView rest = text.mid(at);
    if (startsWithAsciiIgnoringCase(rest, QLatin1String("</"))) {
        // A list or a table itself is left out: its items and rows end their lines already.
        static const QLatin1String blocks[] = {QLatin1String("p"),  QLatin1String("li"), QLatin1String("div"),
                                               QLatin1String("h1"), QLatin1String("h2"), QLatin1String("h3"),
                                               QLatin1String("h4"), QLatin1String("h5"), QLatin1String("h6"),
                                               QLatin1String("tr")};
        for (const QLatin1String &name : blocks) {
            const QStringView after = rest.mid(2);
            if (startsWithAsciiIgnoringCase(after, name) && after.size() > name.size()
                && after.at(name.size()) == QLatin1Char('>'))
                return 2 + name.size() + 1;
        }
        return 0;
    }
    if (!startsWithAsciiIgnoringCase(rest, QLatin1String("<br")))
        return 0;
    qsizetype end = 3;
    while (end < rest.size() && isAsciiSpace(rest.at(end)))
        ++end;
    if (end < rest.size() && rest.at(end) == QLatin1Char('/'))
        ++end;
    return end < rest.size() && rest.at(end) == QLatin1Char('>') ? end + 1 : 0;
}

// Appends what plain text keeps, folding blanks as it goes: a run of blanks and tabs becomes
// one blank, and blanks next to a line feed go. Writes straight into a buffer as long as the
// source, which the result never outgrows.
class PlainTextBuilder
{
public:
    explicit PlainTextBuilder(qsizetype capacity)
        : m_text(capacity, Qt::Uninitialized)
        , m_out(m_text.data())
    {}

    void append(QChar c)
    {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            m_blankWaits = m_out == m_text.constData() || m_out[-1] != QLatin1Char('\n');
            return;
        }
        if (m_blankWaits && c != QLatin1Char('\n'))
            *m_out++ = QLatin1Char(' ');
        m_blankWaits = false;
        *m_out++ = c;
    }

    QString take()
    {
        m_text.truncate(m_out - m_text.constData());
        return std::move(m_text).trimmed();
    }

private:
    QString m_text;
    QChar *m_out;
    bool m_blankWaits = false;
};

// The first `maximum` characters a reader sees (grapheme clusters, not UTF-16 units) and "…",
// or the whole text when it has no more. Only a window at the start is looked at, grown
// until it holds the cut: telling characters apart is costly on a long text.
QString cutToCharacters(const QString &text, int maximum)
{
    for (qsizetype window = 4 * qsizetype(qMax(maximum, 0)) + 64;; window *= 2) {
        const bool whole = window >= text.size();
        qsizetype length = whole ? text.size() : window;
        // A character split by the window's end could join the one before it.
        if (!whole && text.at(length - 1).isHighSurrogate())
            --length;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QStringView(text).left(length).toString());
        int count = 0;
        qsizetype position = 0;
        while (finder.toNextBoundary() != -1 && (whole || finder.position() < length)) {
            ++count;
            if (count == maximum)
                position = finder.position();
            if (count > maximum)
                return text.left(position) + QStringLiteral("\u2026");
        }
        if (whole)
            return text;
        if (count >= maximum) // more text follows the window
            return text.left(position) + QStringLiteral("\u2026");
    }
}

} // namespace

namespace NotificationText {

bool looksLikeHTML(const QString &body)
{
    static const QLatin1String markers[] = {
        QLatin1String("</"),  QLatin1String("<br"),   QLatin1String("<p"),  QLatin1String("<div"),
        QLatin1String("<a "), QLatin1String("<span"), QLatin1String("<h1"), QLatin1String("<h2"),
        QLatin1String("<ul"), QLatin1String("<li")};
    // Only where a "<" is: no lower-case copy of the whole body.
    const QStringView text(body);
    for (qsizetype at = text.indexOf(QLatin1Char('<')); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        const QStringView rest = text.mid(at);
        for (const QLatin1String &marker : markers) {
            if (startsWithAsciiIgnoringCase(rest, marker))
                return true;
        }
    }
    return false;
}

QString escapeHTML(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out.append(QLatin1String("&amp;")); break;
        case '<': out.append(QLatin1String("&lt;")); break;
        case '>': out.append(QLatin1String("&gt;")); break;
        case '\n': out.append(QLatin1String("<br>")); break;
        default: out.append(c);
        }
    }
    return out;
}

std::optional<QUrl> linkURL(const QString &url)
{
    const QString text = url.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return std::nullopt;
    static const QStringList usable = {QStringLiteral("http"), QStringLiteral("https"),
                                       QStringLiteral("mailto"), QStringLiteral("itms-apps"),
                                       QStringLiteral("itms-appss")};
    if (!usable.contains(parsed.scheme().toLower()))
        return std::nullopt;
    return parsed;
}

QString bodyHTML(const PendingNotification &notification, const QString &themeCSS)
{
    QString content;
    QString footer;
    if (looksLikeHTML(notification.body)) {
        content = notification.body;
    } else {
        content = QStringLiteral("<p>") + escapeHTML(notification.body) + QStringLiteral("</p>");
        if (const auto link = linkURL(notification.url)) {
            const QString escaped = escapeHTML(link->toString(QUrl::FullyEncoded));
            footer = QStringLiteral("<p class=\"footer-link\">Link: <a href=\"") + escaped
                     + QStringLiteral("\" target=\"_blank\" rel=\"noopener noreferrer\">") + escaped
                     + QStringLiteral("</a></p>");
        }
    }
    QString document =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
            "<style>\n"
            // The theme block only defines variables: the body takes its colours
            // from them, or it would be black on the dark cards.
            "html,body{margin:0;padding:12px;font:14px -apple-system,BlinkMacSystemFont,sans-serif;"
            "color:var(--content-text,var(--text));}\n"
            "a{color:var(--link,#8ec8ff);}\n"
            ".footer-link{margin-top:16px;font-size:0.9rem;}\n"
            ".footer-link a{text-decoration:underline;}\n"
            "</style></head><body>")
        + content + footer + QStringLiteral("</body></html>");
    if (document.contains(QLatin1String("{{THEME_CSS}}"))) {
        document.replace(QStringLiteral("{{THEME_CSS}}"), themeCSS);
    } else {
        const qsizetype head = document.indexOf(QLatin1String("</head>"));
        if (head >= 0)
            document.insert(head, themeCSS);
    }
    return document;
}

// One pass over the text. A line-break tag or paragraph end becomes a line feed; any other
// tag goes, up to its first ">" (a line-break tag inside it goes with it); an unclosed tag
// takes the rest with it.
QString plainText(const QString &html)
{
    PlainTextBuilder text(html.size());
    const qsizetype size = html.size();
    qsizetype at = 0;
    while (at < size) {
        if (html.at(at) != QLatin1Char('<')) {
            text.append(html.at(at++));
            continue;
        }
        if (const qsizetype lineBreak = lineBreakTagAt(html, at)) {
            text.append(QLatin1Char('\n'));
            at += lineBreak;
            continue;
        }
        for (++at; at < size && html.at(at) != QLatin1Char('>');) {
            const qsizetype inner = html.at(at) == QLatin1Char('<') ? lineBreakTagAt(html, at) : 0;
            at += inner ? inner : 1;
        }
        ++at;
    }
    return text.take();
}

QString previewText(const QString &body, int maximum)
{
    return cutToCharacters(collapsedSpace(plainText(body)), maximum);
}

QString displayTitle(const PendingNotification &notification)
{
    return notification.title.isEmpty() ? QCoreApplication::translate("NotificationText", "Notification")
                                        : notification.title;
}

QString rowCopyText(const PendingNotification &notification)
{
    const QString preview = previewText(notification.body, listPreviewLength);
    return preview.isEmpty() ? displayTitle(notification)
                             : displayTitle(notification) + QStringLiteral("\n\n") + preview;
}

QString detailCopyText(const PendingNotification &notification)
{
    QStringList parts{displayTitle(notification)};
    const bool html = looksLikeHTML(notification.body);
    const QString body = html ? plainText(notification.body) : notification.body;
    if (!body.isEmpty())
        parts << body;
    if (!html && !notification.url.trimmed().isEmpty())
        parts << notification.url.trimmed();
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace NotificationText
