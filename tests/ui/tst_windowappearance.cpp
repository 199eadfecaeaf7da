/*
 * Checks how an appearance name changes the application's palette and style, and whether toolbar
 * symbols still show their enabled state under it. The platform's own look is saved before any
 * theme is applied and is what unforced names must bring back. Palette and style are shared by the
 * whole process, so each row applies the theme it needs, whatever the row before left.
 */
#include "theme/symbolicon.h"
#include "app/toolbarview.h"
#include "platform/packageresources.h"
#include "theme/windowappearance.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QWidget>

class TestWindowAppearance : public QObject
{
    Q_OBJECT

    QPalette m_platform;
    // Saved with m_platform in initTestCase, and compared by name because applying a theme may
    // replace the style object.
    QString m_platformStyle;

    // From 0 for black to 255 for white.
    static int windowLightness() { return QApplication::palette().color(QPalette::Window).lightness(); }

    // How strongly a toolbar button's symbol stands out: the mean lightness difference of the
    // pixels in the middle 18 × 18 of the button from their most common colour, the background.
    static double symbolContrast(const QImage &button)
    {
        // Cuts out the centre, so borders and padding do not count: in a button 30 pixels wide the
        // cut starts at (30 - 18) / 2 = 6.
        const QImage shot = button.copy(QRect((button.width() - 18) / 2, (button.height() - 18) / 2, 18, 18));
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // A colour not in the table counts as 0, so the first one visited replaces this start
        // value.
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        const int base = QColor(background).lightness();
        double sum = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                sum += std::abs(QColor(shot.pixel(x, y)).lightness() - base);
        // Background pixels add nothing: if 81 of the 324 pixels differ by 200, the result is
        // 16200 / 324 = 50.
        return sum / (shot.width() * shot.height());
    }

private slots:
    void initTestCase()
    {
        // Must happen before the first applyWindowTheme; QTest runs initTestCase ahead of the
        // tests.
        m_platform = QApplication::palette();
        m_platformStyle = QApplication::style()->name();
    }

    void onlyExactNamesForceAnAppearance_data()
    {
        QTest::addColumn<QString>("appTheme");
        QTest::addColumn<QString>("expected"); // "dark", "light" or "platform"
        QTest::newRow("Dark") << QStringLiteral("Dark") << QStringLiteral("dark");
        QTest::newRow("dark in lower case") << QStringLiteral("dark") << QStringLiteral("platform");
        QTest::newRow("Light") << QStringLiteral("Light") << QStringLiteral("light");
        QTest::newRow("LIGHT") << QStringLiteral("LIGHT") << QStringLiteral("platform");
        QTest::newRow("System") << QStringLiteral("System") << QStringLiteral("platform");
        // No name at all counts as not forcing anything.
        QTest::newRow("empty") << QString() << QStringLiteral("platform");
    }

    void onlyExactNamesForceAnAppearance()
    {
        QFETCH(QString, appTheme);
        QFETCH(QString, expected);
        // Start from the opposite of what is expected, so that every row shows a change.
        WindowAppearance::applyWindowTheme(expected == QLatin1String("dark") ? QStringLiteral("Light")
                                                                             : QStringLiteral("Dark"));
        // The "platform" rows arrive here from Dark, so they also show that a forced look is fully
        // undone.
        WindowAppearance::applyWindowTheme(appTheme);
        QWidget window;
        if (expected == QLatin1String("dark")) {
            // The limits leave a wide gap: a mid-grey window of 128 passes as neither dark nor
            // light.
            QVERIFY(windowLightness() < 80);
            QVERIFY(window.palette().color(QPalette::WindowText).lightness() > 200);
        } else if (expected == QLatin1String("light")) {
            QVERIFY(windowLightness() > 200);
            QVERIFY(window.palette().color(QPalette::WindowText).lightness() < 80);
        } else {
            QCOMPARE(QApplication::palette(), m_platform);
            QCOMPARE(QApplication::style()->name(), m_platformStyle);
        }
    }

    void enabledToolbarSymbolsReadStrongerThanDisabledOnes_data()
    {
        QTest::addColumn<QString>("appTheme");
        QTest::newRow("Light") << QStringLiteral("Light");
        QTest::newRow("Dark") << QStringLiteral("Dark");
    }

    void enabledToolbarSymbolsReadStrongerThanDisabledOnes()
    {
        QFETCH(QString, appTheme);
        WindowAppearance::applyWindowTheme(appTheme);
        const PackageResources resources = PackageResources::forRunningApplication();
        for (const char *symbol : {"chevron.left", "arrow.clockwise", "xmark"}) {
            // Declared before its buttons, so they are destroyed first and detach themselves; the
            // parent would otherwise try to delete objects on the stack.
            QWidget bar;
            ToolButton enabled(&bar);
            ToolButton disabled(&bar);
            for (ToolButton *button : {&enabled, &disabled})
                button->setIcon(symbolIcon(resources, QString::fromLatin1(symbol)));
            disabled.setEnabled(false);
            // grab() paints the widget into a pixmap without showing it.
            const double on = symbolContrast(enabled.grab().toImage());
            const double off = symbolContrast(disabled.grab().toImage());
            // With a disabled contrast of 20, the enabled one must exceed 26. A symbol that draws
            // nothing fails too, since 0 is not greater than 0.
            QVERIFY2(on > off * 1.3, qPrintable(QStringLiteral("%1: enabled %2, disabled %3")
                                                    .arg(QLatin1String(symbol))
                                                    .arg(on)
                                                    .arg(off)));
        }
    }
};

QTEST_MAIN(TestWindowAppearance)
#include "tst_windowappearance.moc"
