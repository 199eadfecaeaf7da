/*
 * Checks how a theme file becomes the pages' CSS variables and the dialogs' colours, along with
 * colour parsing and contrast. Some tests write small JSON themes into a test profile and read
 * them back through ThemeManager, some load the packaged themes, and others call the parsing,
 * fallback and contrast functions directly. Two kinds of fallback run through them: one missing
 * value takes its built-in counterpart, while a theme that does not decode is replaced as a whole
 * by the default theme.
 */
#include "buildconfig.h"
#include "testprofile.h"
#include "theme/thememanager.h"

#include <QTest>

#include <cmath>

// Lets ThemeColor be the type of a table column; it has to stand at global scope, ahead of the
// first addColumn that uses the type.
Q_DECLARE_METATYPE(ThemeColor)

namespace {

// The complete block, compared as one string, so a change of a value, of the order of the
// variables or of the blanks breaks the tests until this text follows.
const QString builtInCSS = QStringLiteral(
    "<style id=\"theme-vars\">:root{--bg-1:#565B61;--bg-2:#4B5057;--bg-3:#40454B;--card-1:#3D5063;"
    "--card-2:#476070;--card-3:#516375;--card-border:rgba(81,99,117,0.8);--list-background:var(--card-2);"
    "--text:#ffffff;--text-muted:#d0d0d0;--content-text:var(--text);--content-background:transparent;"
    "--link:#d0ecff;--btn-primary:#2F92F5;--btn-donate:#F7D700;--btn-donate-text:#ffffff;"
    "--btn-secondary:#F7D700;--btn-secondary-text:#1a1a1a;--btn-bevel-light:rgba(255,255,255,0.45);"
    "--btn-bevel-dark:rgba(0,0,0,0.45);--btn-bevel-dark-right:rgba(0,0,0,0.35);--heading-text:var(--text);"
    "--heading-text-shadow:none;--spacing-padding:15px;--spacing-card-padding:20px 26px;--spacing-gap:8px;"
    "--spacing-radius:14px;--spacing-btn-radius:8px;--card-box-shadow:0 8px 32px rgba(0,0,0,0.2);"
    "--btn-box-shadow:none}</style>");

ThemeColor rgb(int r, int g, int b, double a = 1)
{
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// One CSS entry of a variable block, e.g. "--bg-3:#40454B".
QString entry(const QString &css, const QString &variable)
{
    // The colon keeps a name from matching a longer one: --text finds --text:#ffffff and not
    // --text-muted. The entry ends before the next semicolon, or before the closing brace for the
    // last one.
    const qsizetype start = css.indexOf(variable + QLatin1Char(':'));
    const qsizetype end = css.indexOf(QRegularExpression(QStringLiteral("[;}]")), start);
    return css.mid(start, end - start);
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

    const PackageResources m_packaged{PackageResources::forRunningApplication().directory(), std::nullopt};

private slots:
    void builtInThemeWithoutAnyFile()
    {
        TestProfile profile; // an empty resources folder
        const ThemeManager themes(profile.resources());
        QCOMPARE(themes.themeCSS(QStringLiteral("default")), builtInCSS);
        const DialogThemeColors colors = themes.dialogColors(QStringLiteral("anything"));
        QCOMPARE(colors.text, rgb(255, 255, 255));
        QCOMPARE(colors.headingText, rgb(255, 255, 255));
        // Dialogs have a fallback of their own here: black, where the CSS block above has
        // --btn-donate-text:#ffffff.
        QCOMPARE(colors.buttonDonateText, rgb(0, 0, 0));
        QCOMPARE(colors.background1, rgb(86, 91, 97));
        QCOMPARE(colors.cornerRadius, 14.0);
        QCOMPARE(colors.buttonCornerRadius, 8.0);
    }

    void packagedDefaultEqualsTheBuiltInTheme()
    {
        const ThemeManager themes(m_packaged);
        // Comes first because a missing or undecodable file would fall back to the built-in theme
        // and let the two comparisons below pass without the packaged file being used.
        QVERIFY(themes.loadTheme(QStringLiteral("default")).has_value());
        QCOMPARE(themes.themeCSS(QStringLiteral("default")), builtInCSS);
        QCOMPARE(themes.dialogColors(QStringLiteral("default")), dialogColorsFor(ThemeJSON()));
    }

    void themeValuesReachTheCSS_data()
    {
        QTest::addColumn<QByteArray>("theme");
        QTest::addColumn<QStringList>("entries");
        // A list shorter than three replaces what it has: the third background keeps the built-in
        // #40454B.
        QTest::newRow("two backgrounds")
            << QByteArray("{\"colors\":{\"background\":[\"#111111\",\"#222222\"]}}")
            << QStringList{QStringLiteral("--bg-1:#111111"), QStringLiteral("--bg-2:#222222"),
                           QStringLiteral("--bg-3:#40454B")};
        QTest::newRow("donate falls back to secondary")
            << QByteArray("{\"colors\":{\"buttonSecondary\":\"#123456\"}}")
            << QStringList{QStringLiteral("--btn-donate:#123456"), QStringLiteral("--btn-secondary:#123456")};
        // A number gets px appended and a text is used as it stands; 0 counts as a given value and
        // yields 0px, not the built-in 8px.
        QTest::newRow("spacing units")
            << QByteArray("{\"spacing\":{\"padding\":12,\"cardPadding\":\"10px\",\"gap\":0}}")
            << QStringList{QStringLiteral("--spacing-padding:12px"),
                           QStringLiteral("--spacing-card-padding:10px"),
                           QStringLiteral("--spacing-gap:0px")};
        QTest::newRow("nulls are absent, other keys ignored")
            << QByteArray("{\"colors\":{\"text\":null,\"extra\":5},\"shadows\":1}")
            << QStringList{QStringLiteral("--text:#ffffff")};
        QTest::newRow("values verbatim") << QByteArray("{\"effects\":{\"btnBoxShadow\":\"0 0 1px red;x\"}}")
                                         << QStringList{QStringLiteral("--btn-box-shadow:0 0 1px red")};
    }

    void themeValuesReachTheCSS()
    {
        QFETCH(QByteArray, theme);
        QFETCH(QStringList, entries);
        TestProfile profile;
        profile.writeFile(QStringLiteral("resources/themes/custom.json"), theme);
        const QString css = ThemeManager(profile.resources()).themeCSS(QStringLiteral("custom"));
        for (const QString &expected : entries)
            QCOMPARE(entry(css, expected.section(QLatin1Char(':'), 0, 0)), expected);
    }

    void unusableThemesFallBackToDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no such file") << QStringLiteral("missing") << QByteArray();
        QTest::newRow("empty name") << QString() << QByteArray();
        // One wrong type makes the whole theme unusable: a whole number is accepted for the gap,
        // the same number as text is not, and the default theme is used instead.
        QTest::newRow("gap as text") << QStringLiteral("bad") << QByteArray("{\"spacing\":{\"gap\":\"8\"}}");
        QTest::newRow("gap not whole") << QStringLiteral("bad") << QByteArray("{\"spacing\":{\"gap\":7.5}}");
        QTest::newRow("background as text")
            << QStringLiteral("bad") << QByteArray("{\"colors\":{\"background\":\"#000000\"}}");
        QTest::newRow("number in a list")
            << QStringLiteral("bad") << QByteArray("{\"colors\":{\"card\":[\"#000000\",1]}}");
        QTest::newRow("colors as list") << QStringLiteral("bad") << QByteArray("{\"colors\":[]}");
        QTest::newRow("not JSON") << QStringLiteral("bad") << QByteArray("{");
        // stray.json exists one level above the themes folder with text #999999, so reaching it
        // would show up as that colour instead of the default's #010203.
        QTest::newRow("outside the themes folder") << QStringLiteral("../stray") << QByteArray();
    }

    void unusableThemesFallBackToDefault()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        TestProfile profile;
        // The text colour is unlike the built-in white, so the test can tell the default theme's
        // file from the built-in values.
        profile.writeFile(QStringLiteral("resources/themes/default.json"),
                          "{\"colors\":{\"text\":\"#010203\"}}");
        profile.writeFile(QStringLiteral("resources/stray.json"), "{\"colors\":{\"text\":\"#999999\"}}");
        if (!file.isEmpty())
            profile.writeFile(QStringLiteral("resources/themes/") + name + QStringLiteral(".json"), file);
        const ThemeManager themes(profile.resources());
        QCOMPARE(entry(themes.themeCSS(name), QStringLiteral("--text")), QStringLiteral("--text:#010203"));
        QCOMPARE(themes.dialogColors(name).text, rgb(1, 2, 3));
    }

    void namesAreNormalised_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("settings label")
            << QStringLiteral("Chiseled Steel") << QStringLiteral("chiseled_steel");
        // Blanks and tabs at the ends are removed, and a hyphen becomes an underscore just as an
        // inner space does.
        QTest::newRow("hyphen and blanks")
            << QStringLiteral(" \tchiseled-steel ") << QStringLiteral("chiseled_steel");
        QTest::newRow("capitals") << QStringLiteral("DARK") << QStringLiteral("dark");
        QTest::newRow("alias") << QStringLiteral("nimbrel_colors") << QStringLiteral("nimbrel");
        QTest::newRow("alias in capitals") << QStringLiteral("NIMBREL_THEME") << QStringLiteral("nimbrel");
        // Aliases are matched on the normalised spelling: Nimbrel-Colors becomes nimbrel_colors,
        // which stands for nimbrel.
        QTest::newRow("alias with hyphen") << QStringLiteral("Nimbrel-Colors") << QStringLiteral("nimbrel");
        QTest::newRow("short alias") << QStringLiteral("Nimbr") << QStringLiteral("nimbrel");
        // The trimming covers spaces and tabs and leaves a line break in place.
        QTest::newRow("newline is kept") << QStringLiteral("dark\n") << QStringLiteral("dark\n");
        QTest::newRow("unknown passes") << QStringLiteral("Ocean Blue") << QStringLiteral("ocean_blue");
    }

    void namesAreNormalised()
    {
        QFETCH(QString, name);
        QFETCH(QString, normalised);
        QCOMPARE(ThemeManager::normalizedThemeName(name), normalised);
    }

    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<ThemeColor>>("colour");
        const std::optional<ThemeColor> none;
        QTest::newRow("#FFF is too short") << QStringLiteral("#FFF") << none;
        QTest::newRow("six digits") << QStringLiteral("#565B61") << std::optional(rgb(86, 91, 97));
        QTest::newRow("eight digits")
            << QStringLiteral("#ffffff80") << std::optional(rgb(255, 255, 255, 128 / 255.0));
        QTest::newRow("blanks around") << QStringLiteral("  #000000\t") << std::optional(rgb(0, 0, 0));
        QTest::newRow("no digits") << QStringLiteral("#zzzzzz") << none;
        QTest::newRow("rgba") << QStringLiteral("rgba(81,99,117,0.8)")
                              << std::optional(rgb(81, 99, 117, 0.8));
        QTest::newRow("RGB in capitals, spaced")
            << QStringLiteral("RGB( 81 , 99 , 117 )") << std::optional(rgb(81, 99, 117));
        QTest::newRow("unreadable opacity") << QStringLiteral("rgba(1,2,3,x)") << std::optional(rgb(1, 2, 3));
        QTest::newRow("two numbers") << QStringLiteral("rgb(1,2)") << none;
        QTest::newRow("not a number") << QStringLiteral("rgb(a,2,3)") << none;
        // Parsing does not clamp: 300 stays 300/255, about 1.18. The limit is applied when the
        // contrast is worked out, as the last row of contrastRatios_data() shows.
        QTest::newRow("above range") << QStringLiteral("rgb(300,0,0)")
                                     << std::optional(ThemeColor{300 / 255.0, 0, 0, 1});
        QTest::newRow("Transparent") << QStringLiteral("Transparent")
                                     << std::optional(ThemeColor{0, 0, 0, 0});
        QTest::newRow("var") << QStringLiteral("var(--x)") << none;
        QTest::newRow("name") << QStringLiteral("red") << none;
        QTest::newRow("hsl") << QStringLiteral("hsl(0,100%,50%)") << none;
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<ThemeColor>, colour);
        const auto parsed = parseThemeColor(text);
        // Must precede the block below: once both agree on having a value, parsed can be
        // dereferenced whenever colour can.
        QCOMPARE(parsed.has_value(), colour.has_value());
        if (colour) {
            // qFuzzyCompare measures the difference relative to the values and is of no use next
            // to 0, which several rows contain; adding 1 keeps both sides away from it.
            QVERIFY(qFuzzyCompare(parsed->red + 1, colour->red + 1));
            QVERIFY(qFuzzyCompare(parsed->green + 1, colour->green + 1));
            QVERIFY(qFuzzyCompare(parsed->blue + 1, colour->blue + 1));
            QVERIFY(qFuzzyCompare(parsed->alpha + 1, colour->alpha + 1));
        }
    }

    void dialogColourFallbacks()
    {
        const auto colorsOf = [](const char *json) { return dialogColorsFor(*ThemeJSON::decode(json)); };
        const DialogThemeColors black = colorsOf("{\"colors\":{\"text\":\"#000000\"}}");
        QCOMPARE(black.headingText, rgb(0, 0, 0));
        QCOMPARE(colorsOf("{\"colors\":{\"buttonSecondary\":\"#123456\"}}").buttonDonate,
                 rgb(0x12, 0x34, 0x56));
        // The secondary colour stands in when the donate colour is absent. One that is given but
        // cannot be parsed, like var(--x), takes the built-in #F7D700 instead.
        QCOMPARE(colorsOf("{\"colors\":{\"buttonSecondary\":\"#123456\",\"buttonDonate\":\"var(--x)\"}}")
                     .buttonDonate,
                 rgb(0xF7, 0xD7, 0x00));
        const DialogThemeColors partial = colorsOf(
            "{\"colors\":{\"card\":[\"#FFF\",\"#010101\"],\"link\":\"red\"},\"spacing\":{\"borderRadius\":3}}");
        QCOMPARE(partial.card1, rgb(0x3D, 0x50, 0x63)); // unreadable text: fallback
        QCOMPARE(partial.card2, rgb(1, 1, 1));
        QCOMPARE(partial.card3, rgb(0x51, 0x63, 0x75)); // list too short
        QCOMPARE(partial.link, rgb(0xd0, 0xec, 0xff));
        QCOMPARE(partial.cornerRadius, 3.0);
        // The button radius does not follow borderRadius: the theme's 3 reaches cornerRadius alone
        // and the buttons keep the built-in 8.
        QCOMPARE(partial.buttonCornerRadius, 8.0);
    }

    void contrastRatios_data()
    {
        QTest::addColumn<ThemeColor>("a");
        QTest::addColumn<ThemeColor>("b");
        QTest::addColumn<double>("ratio");
        // By the WCAG formula white has luminance 1 and black 0, which gives (1 + 0.05) / (0 +
        // 0.05) = 21, the largest ratio there is.
        QTest::newRow("black on white") << rgb(0, 0, 0) << rgb(255, 255, 255) << 21.0;
        QTest::newRow("either order") << rgb(255, 255, 255) << rgb(0, 0, 0) << 21.0;
        QTest::newRow("same colour") << rgb(0x2F, 0x92, 0xF5) << rgb(0x2F, 0x92, 0xF5) << 1.0;
        QTest::newRow("mid grey on white") << rgb(0x76, 0x76, 0x76) << rgb(255, 255, 255) << 4.54;
        QTest::newRow("pale link on light grey") << rgb(0xd0, 0xec, 0xff) << rgb(0xef, 0xef, 0xef) << 1.07;
        QTest::newRow("above range counts as white")
            << ThemeColor{300 / 255.0, 2, 2, 1} << rgb(0, 0, 0) << 21.0;
    }

    void buttonTextByContrast_data()
    {
        QTest::addColumn<ThemeColor>("fill");
        QTest::addColumn<ThemeColor>("text");
        const ThemeColor white = rgb(255, 255, 255);
        const ThemeColor dark = rgb(0x1a, 0x1a, 0x1a);
        // Light by its lightness, yet white reads at 4.9:1 where dark text reaches 3.6:1.
        QTest::newRow("the nimbrel theme's violet") << rgb(0x6C, 0x5C, 0xE7) << white;
        QTest::newRow("a deep blue") << rgb(0x25, 0x63, 0xC9) << white;
        QTest::newRow("a pale yellow") << rgb(0xFF, 0xE0, 0x80) << dark;
        QTest::newRow("a bright cyan") << rgb(0x2F, 0xD0, 0xF5) << dark;
    }

    void buttonTextByContrast()
    {
        QFETCH(ThemeColor, fill);
        QFETCH(ThemeColor, text);
        QCOMPARE(textColourOn(fill), text);
        // Choosing the expected text is not enough; it must also reach the shared minimum on that
        // fill.
        QVERIFY(contrastRatio(text, fill) >= readableTextContrast);
    }

    void contrastRatios()
    {
        QFETCH(ThemeColor, a);
        QFETCH(ThemeColor, b);
        QFETCH(double, ratio);
        QCOMPARE(std::round(contrastRatio(a, b) * 100) / 100, ratio);
    }

    void packagedThemesAreReadable_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"default", "light", "dark", "chiseled_steel", "nimbrel"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void packagedThemesAreReadable()
    {
        QFETCH(QString, name);
        const ThemeManager themes(m_packaged);
        // Loaded directly because themeCSS() and dialogColors() would hide a file that does not
        // decode behind the default theme.
        const auto theme = themes.loadTheme(name);
        QVERIFY2(theme.has_value(), "the file must decode");
        // The parts are optional, and the order matters: colors is tested before anything is read
        // through it, and the sizes below rely on these checks.
        QVERIFY(theme->colors && theme->colors->background && theme->colors->card && theme->colors->text);
        // With fewer than three entries a built-in colour would fill the gap and be measured in
        // place of the theme's own.
        QCOMPARE(theme->colors->background->size(), 3);
        QCOMPARE(theme->colors->card->size(), 3);
        const DialogThemeColors c = themes.dialogColors(name);
        for (const ThemeColor &surface :
             {c.background1, c.background2, c.background3, c.card1, c.card2, c.card3}) {
            // A translucent surface would let through what lies behind it, and the ratio against
            // its plain colour would say little about the text on screen.
            QCOMPARE(surface.alpha, 1.0);
            const double ratio = contrastRatio(c.text, surface);
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("text contrast %1 on a surface of %2").arg(ratio).arg(name)));
        }
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
