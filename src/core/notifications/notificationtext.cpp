#include "notifications/notificationtext.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace NotificationText {

bool looksLikeHTML(const QString &body)
{
    const QString lower = body.toLower();
    for (const char *marker : {"</", "<br", "<p", "<div", "<a ", "<span", "<h1", "<h2", "<ul", "<li"}) {
        if (lower.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

QString escapeHTML(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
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
    static const QStringList usable = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                       QStringLiteral("itms-apps"), QStringLiteral("itms-appss")};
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
                     + QStringLiteral("\" target=\"_blank\" rel=\"noopener noreferrer\">") + escaped + QStringLiteral("</a></p>");
        }
    }
    QString document = QStringLiteral(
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

QString plainText(const QString &html)
{
    QString text = html;
    text.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\n"));
    text.replace(QRegularExpression(QStringLiteral("</p>"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\n"));
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            text.truncate(open);
            break;
        }
        text.remove(open, close - open + 1);
    }
    text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral(" *\\n *")), QStringLiteral("\n"));
    return text.trimmed();
}

QString previewText(const QString &body, int maximum)
{
    const QString text = plainText(body).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
    // Count what a reader sees as characters (grapheme clusters), not UTF-16 units.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (count == maximum)
            position = finder.position();
    }
    if (count <= maximum)
        return text;
    return text.left(position) + QStringLiteral("\u2026");
}

QString displayTitle(const PendingNotification &notification)
{
    return notification.title.isEmpty() ? QStringLiteral("Notification") : notification.title;
}

QString rowCopyText(const PendingNotification &notification)
{
    const QString preview = previewText(notification.body, 90);
    return preview.isEmpty() ? displayTitle(notification) : displayTitle(notification) + QStringLiteral("\n\n") + preview;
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
