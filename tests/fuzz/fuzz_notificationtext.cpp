// The notification text rules on any body and link: plain text has no tag left, a preview
// is at most its length plus the ellipsis, escaped text opens no tag but line breaks, and a
// link is only of the usable schemes.
#include "fuzzcheck.h"

#include "notifications/notificationtext.h"

#include <QTextBoundaryFinder>

namespace {

int graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace NotificationText;
    const QList<QString> parts = fuzzTexts(data, size, 2);
    const QString &body = parts.at(1);
    const PendingNotification notification{1, 1, parts.at(0), body, parts.at(0)};

    const QString plain = plainText(body);
    FUZZ_REQUIRE(!plain.contains(QLatin1Char('<')));
    FUZZ_REQUIRE(plain == plain.trimmed());

    const QString preview = previewText(body, 90);
    FUZZ_REQUIRE(graphemes(preview) <= 91);
    FUZZ_REQUIRE(!preview.contains(QLatin1Char('\n')));

    QString escaped = escapeHTML(body);
    escaped.remove(QStringLiteral("<br>"));
    FUZZ_REQUIRE(!escaped.contains(QLatin1Char('<')) && !escaped.contains(QLatin1Char('>')));

    if (const auto link = linkURL(notification.url)) {
        static const QStringList usable = {QStringLiteral("http"), QStringLiteral("https"),
                                           QStringLiteral("mailto"), QStringLiteral("itms-apps"),
                                           QStringLiteral("itms-appss")};
        FUZZ_REQUIRE(link->isValid() && usable.contains(link->scheme().toLower()));
    }

    const QString page = bodyHTML(notification, QStringLiteral("<style id=\"theme-vars\"></style>"));
    FUZZ_REQUIRE(page.contains(QLatin1String("theme-vars")));
    looksLikeHTML(body);
    FUZZ_REQUIRE(rowCopyText(notification).startsWith(displayTitle(notification)));
    FUZZ_REQUIRE(detailCopyText(notification).startsWith(displayTitle(notification)));
    return 0;
}
