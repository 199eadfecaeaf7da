#include "app/softwarecompositing.h"
#include "testhttpserver.h"
#include "webenginetestmain.h"

#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebEngineView>

// How pages are composed into the window: on the CPU where the display's OpenGL is drawn by
// the CPU anyway, through OpenGL otherwise, and as the user said when they chose a back end.
class TestCompositing : public QObject
{
    Q_OBJECT

    // A real page served by a local server shows its colour in a view.
    static void showsAPage()
    {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setResponse(
            QStringLiteral("/red"),
            TestHttpServer::html("<html><body style='margin:0;background:#c03020'></body></html>"));
        QWebEngineView view;
        view.resize(400, 300);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(server.url(QStringLiteral("/red")));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(loaded.wait(15000));
        QTRY_COMPARE_WITH_TIMEOUT(view.grab().toImage().pixelColor(200, 150), QColor(0xc0, 0x30, 0x20),
                                  10000);
    }

    // Runs the test function `name` again in a process of its own, with `variable` set to
    // `value` in its environment, or taken out of it when `value` is empty.
    static void runInChild(const char *name, const QString &variable, const QString &value)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (value.isEmpty())
            environment.remove(variable);
        else
            environment.insert(variable, value);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(name)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

private slots:
    void softwareRenderersAreKnownByName_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("Mesa llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("Mesa softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("Mesa swrast") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("SwiftShader") << QByteArray("Google SwiftShader") << true;
        QTest::newRow("Linux under Windows") << QByteArray("D3D12 (Microsoft Basic Render Driver)") << true;
        QTest::newRow("Windows") << QByteArray("GDI Generic") << true;
        QTest::newRow("macOS") << QByteArray("Apple Software Renderer") << true;
        QTest::newRow("other case") << QByteArray("LLVMPIPE") << true;
        // A GPU driver built with LLVM is still a GPU.
        QTest::newRow("AMD on Mesa") << QByteArray(
            "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
                                     << false;
        QTest::newRow("Intel on Mesa") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce RTX 3060/PCIe/SSE2") << false;
        QTest::newRow("virtual machine with 3D") << QByteArray("SVGA3D; build: RELEASE; LLVM;") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void softwareRenderersAreKnownByName()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(SoftwareCompositing::isSoftwareRenderer(renderer), software);
    }

    // The process set-up has chosen for this display, and a page shows.
    void pagesShowWithTheChoiceForThisDisplay()
    {
        // A back end chosen in the environment (the sanitizer build's tests choose the software
        // one) is kept, so the set-up made no choice of its own here: the test runs where the
        // choice is the set-up's.
        for (const char *variable : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
            if (qEnvironmentVariableIsSet(variable)) {
                runInChild("pagesShowWithTheChoiceForThisDisplay", QString::fromLatin1(variable), QString());
                return;
            }
        }
        const std::optional<QByteArray> renderer = SoftwareCompositing::displayRenderer();
        const bool software = !renderer || SoftwareCompositing::isSoftwareRenderer(*renderer);
        qInfo() << "display renderer:" << renderer.value_or("none");
        // This Qt reports the software renderer by its back end's name only.
        QCOMPARE(QQuickWindow::sceneGraphBackend() == QLatin1String("software"), software);

        showsAPage();
    }

    // Run again in a process of its own with the user's choice in the environment.
    void aBackEndTheUserChoseIsKept()
    {
        if (qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
            QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
            showsAPage(); // and through OpenGL, pages still show
            return;
        }
        runInChild("aBackEndTheUserChoseIsKept", QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    }
};

NIMBREL_WEBENGINE_TEST_MAIN(TestCompositing)
#include "tst_compositing.moc"
