/*
 * Checks how a notification's title, body and link become text to show or copy: an HTML page, a
 * shortened preview, and the copied text of a row or of the whole notification. Bodies come in two
 * kinds, and much of the checking is about the difference: HTML goes into the page as it stands,
 * while plain text is escaped and gets its link underneath. Qt Test runs a slot once for each row
 * of the slot with the same name plus "_data", and QFETCH finds the columns by name and type, so
 * the two must change together. The tests share no state and can run in any order.
 */
#include "notifications/notificationtext.h"

#include <QTest>

using namespace NotificationText;

namespace {

PendingNotification note(const QString &title, const QString &body, const QString &url = {})
{
    // Matched by position: title, body and url are all strings, so swapping two of them would
    // still compile and quietly test the wrong text.
    return {1, 0, title, body, url};
}

} // namespace

class TestNotificationText : public QObject
{
    Q_OBJECT

private slots:
    void htmlMarkers_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("html");
        QTest::newRow("bold only") << QStringLiteral("<b>bold</b> text") << true; // "</" is a marker
        // An opening tag outside the recognised markers is not enough, so this body counts as
        // plain text.
        QTest::newRow("bold open only") << QStringLiteral("<b>bold") << false;
        QTest::newRow("upper-case paragraph") << QStringLiteral("<P>Hi") << true;
        QTest::newRow("link with blank") << QStringLiteral("<a href=x>") << true;
        QTest::newRow("plain") << QStringLiteral("a < b & c") << false;
    }

    void htmlMarkers()
    {
        QFETCH(QString, body);
        QFETCH(bool, html);
        QCOMPARE(looksLikeHTML(body), html);
    }

    void plainBodyIsEscapedWithItsLink()
    {
        const QString page = bodyHTML(note(QStringLiteral("T"), QStringLiteral("a < b & c\nnext"),
                                           QStringLiteral(" https://x.example/p?a=1&b=2 ")),
                                      QStringLiteral("<style id=\"theme-vars\"></style>"));
        QVERIFY(page.startsWith(
            QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n<style>\n")));
        QVERIFY(page.contains(QStringLiteral("<p>a &lt; b &amp; c<br>next</p>")));
        // The blanks around the link are gone, and its "&" is escaped both in the attribute and in
        // the visible text.
        QVERIFY(page.contains(QStringLiteral(
            "<p class=\"footer-link\">Link: <a href=\"https://x.example/p?a=1&amp;b=2\" target=\"_blank\" "
            "rel=\"noopener noreferrer\">https://x.example/p?a=1&amp;b=2</a></p></body></html>")));
        QVERIFY(page.contains(
            QStringLiteral("<style id=\"theme-vars\"></style></head>"))); // theme before </head>
    }

    void htmlBodyIsKept()
    {
        const QString page = bodyHTML(
            note(QStringLiteral("T"), QStringLiteral("<P>Hi</P>"), QStringLiteral("https://x.example/")),
            QStringLiteral("S"));
        QVERIFY(page.contains(QStringLiteral("<body><P>Hi</P></body>")));
        // An HTML body gets no link line, even with a usable link. The test looks for the footer's
        // markup, since the bare class name could also match a style rule.
        QVERIFY(!page.contains(QStringLiteral("footer-link\">Link")));
        const QString marked = bodyHTML(note(QString(), QStringLiteral("<div>{{THEME_CSS}}</div>")),
                                        QStringLiteral("S"));
        // A body with the placeholder gets the theme right there, and then not a second time
        // before the end of the head.
        QVERIFY(marked.contains(QStringLiteral("<div>S</div>")));
        QVERIFY(!marked.contains(QStringLiteral("S</head>")));
    }

    void links_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << QStringLiteral("https://x.example") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:a@b.example") << true;
        QTest::newRow("store") << QStringLiteral("itms-apps://x") << true;
        // A well-formed address is not enough: the scheme has to be an accepted one.
        QTest::newRow("ftp") << QStringLiteral("ftp://x.example") << false;
        QTest::newRow("blank") << QStringLiteral("  ") << false;
        QTest::newRow("relative") << QStringLiteral("page.html") << false;
    }

    void links()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        QCOMPARE(linkURL(url).has_value(), usable);
    }

    void plainTextRules()
    {
        // The end of the div also gives a line feed, but the unclosed tag after it takes the rest,
        // and blanks and line feeds left at the end are trimmed.
        QCOMPARE(plainText(QStringLiteral("first<BR/>second</p><div>third</div>  <unclosed")),
                 QStringLiteral("first\nsecond\nthird"));
        // Entities are not decoded: "&amp;" comes out as it went in.
        QCOMPARE(plainText(QStringLiteral("a \t b  \n  c &amp;")), QStringLiteral("a b\nc &amp;"));
    }

    // The rule in one pass gives what its steps give one after the other: line-break tags
    // first, then tags up to their first ">", then blanks folded.
    void plainTextInOnePass_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Step by step: the break becomes a line feed inside "<y ... z>", then that whole tag is
        // removed, line feed included, which leaves "x".
        QTest::newRow("line break inside a tag") << QStringLiteral("x<y <br> z>") << QStringLiteral("x");
        // The break's own ">" goes with the break, so "<a" stays unclosed and takes the rest.
        QTest::newRow("line break ends an unclosed tag") << QStringLiteral("<a<br>") << QString();
        QTest::newRow("line break with blanks and slash")
            << QStringLiteral("a<br  \t/>b") << QStringLiteral("a\nb");
        QTest::newRow("line break with a line feed") << QStringLiteral("a<br\n>b") << QStringLiteral("a\nb");
        QTest::newRow("blank after the slash: a tag") << QStringLiteral("a<br / >b") << QStringLiteral("ab");
        QTest::newRow("any case") << QStringLiteral("a<BR>b</P>c") << QStringLiteral("a\nb\nc");
        QTest::newRow("paragraph end with a blank: a tag")
            << QStringLiteral("<p>x</p >y") << QStringLiteral("xy");
        // Blanks are folded after the tags are gone, so the runs inside and after the bold tag
        // join into one space.
        QTest::newRow("blanks across removed tags")
            << QStringLiteral("a<b>  \t </b>  b") << QStringLiteral("a b");
        QTest::newRow("blanks around a line feed") << QStringLiteral("a \n \t b") << QStringLiteral("a\nb");
        QTest::newRow("unclosed tag takes the rest")
            << QStringLiteral("tail <unclosed <br>") << QStringLiteral("tail");
        QTest::newRow("tag closed after a line break")
            << QStringLiteral("<div <br> x> y") << QStringLiteral("y");
        QTest::newRow("list items and headings end lines")
            << QStringLiteral("<h2>Faster start-up</h2><ul><li>New themes</li><LI>Less memory</Li></ul>")
            << QStringLiteral("Faster start-up\nNew themes\nLess memory");
        QTest::newRow("table rows and divisions end lines")
            << QStringLiteral("<table><tr><td>a</td></tr><tr><td>b</td></tr></table><div>c</div>d")
            << QStringLiteral("a\nb\nc\nd");
        // The whole tag name has to match: "lip" only begins like "li", and headings stop at h6.
        QTest::newRow("an end tag only like a block's")
            << QStringLiteral("a</lip>b</h7>c") << QStringLiteral("abc");
        QTest::newRow("stray close kept") << QStringLiteral("1 > 0 <br/>ok") << QStringLiteral("1 > 0\nok");
    }

    void plainTextInOnePass()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(plainText(html), text);
    }

    void previews_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("preview");
        QTest::newRow("100 characters")
            << QString(100, QLatin1Char('x')) << QString(90, QLatin1Char('x')) + QStringLiteral("\u2026");
        // Exactly at the limit nothing is cut, so no ellipsis is added. A cut text keeps 90
        // characters and the ellipsis comes on top.
        QTest::newRow("90 characters") << QString(90, QLatin1Char('y')) << QString(90, QLatin1Char('y'));
        QTest::newRow("lines folded")
            << QStringLiteral("<p>one</p>\n\ntwo   three") << QStringLiteral("one two three");
        QTest::newRow("list items apart")
            << QStringLiteral("<ul><li>Faster start-up</li><li>New themes</li></ul>")
            << QStringLiteral("Faster start-up New themes");
        // Each emoji is two UTF-16 code units but one character: 89 + 1 reaches the limit of 90,
        // so the first is kept whole and the second is cut.
        QTest::newRow("emoji count once")
            << QString(89, QLatin1Char('z')) + QStringLiteral("\U0001F600\U0001F600")
            << QString(89, QLatin1Char('z')) + QStringLiteral("\U0001F600\u2026");
        // One character of 601 code units: the cut is looked for beyond the first window.
        const QString marked = QStringLiteral("e") + QString(600, QChar(0x0301));
        // 89 + 1 characters fill the limit with 690 code units, and only "ff" is cut. Cutting by
        // code units would split the marks from their letter.
        QTest::newRow("a long character at the cut")
            << QString(89, QLatin1Char('z')) + marked + QStringLiteral("ff")
            << QString(89, QLatin1Char('z')) + marked + QStringLiteral("\u2026");
    }

    void previews()
    {
        QFETCH(QString, body);
        QFETCH(QString, preview);
        QCOMPARE(previewText(body, 90), preview);
    }

    void copyTexts()
    {
        // An empty title is replaced by a general word, while an empty body leaves no blank lines
        // behind the title.
        QCOMPARE(rowCopyText(note(QString(), QStringLiteral("body"))),
                 QStringLiteral("Notification\n\nbody"));
        QCOMPARE(rowCopyText(note(QStringLiteral("T"), QString())), QStringLiteral("T"));
        // A plain body is copied with its link, trimmed, even though links() shows that an ftp
        // address is not usable as a link.
        QCOMPARE(
            detailCopyText(note(QStringLiteral("T"), QStringLiteral("plain"), QStringLiteral(" ftp://x "))),
            QStringLiteral("T\n\nplain\n\nftp://x"));
        // With an HTML body the link is left out, as in the page, and the body is copied as plain
        // text.
        QCOMPARE(detailCopyText(note(QStringLiteral("T"), QStringLiteral("<p>Hi</p><p>there</p>"),
                                     QStringLiteral("https://x"))),
                 QStringLiteral("T\n\nHi\nthere"));
    }
};

QTEST_GUILESS_MAIN(TestNotificationText)
#include "tst_notificationtext.moc"
