#include "theme/windowappearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QWidget>

class TestWindowAppearance : public QObject
{
    Q_OBJECT

    QPalette m_platform;
    QString m_platformStyle;

    static int windowLightness() { return QApplication::palette().color(QPalette::Window).lightness(); }

private slots:
    void initTestCase()
    {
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
        QTest::newRow("empty") << QString() << QStringLiteral("platform");
    }

    void onlyExactNamesForceAnAppearance()
    {
        QFETCH(QString, appTheme);
        QFETCH(QString, expected);
        // Start from the opposite of what is expected, so that every row shows a change.
        WindowAppearance::applyWindowTheme(expected == QLatin1String("dark") ? QStringLiteral("Light") : QStringLiteral("Dark"));
        WindowAppearance::applyWindowTheme(appTheme);
        QWidget window;
        if (expected == QLatin1String("dark")) {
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
};

QTEST_MAIN(TestWindowAppearance)
#include "tst_windowappearance.moc"
