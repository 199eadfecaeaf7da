// How long the application update check takes when every server answer is delayed by the
// same D, as the macOS description runs it (the only one that asks a store). The version record
// and the store lookup are asked at the same time, so the check
// should take about three D (notes; record and store together; archive), not four.
// Prints the measured time divided by 3 x D; it should stay below 1.15.

#include "app/endpoints.h"
#include "buildconfig.h"
#include "localsettings.h"
#include "platform/httpclient.h"
#include "testhttpserver.h"
#include "updates/appupdatemanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <qcorotask.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int delayMs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 400;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    TestHttpServer server;
    if (!server.start())
        return 1;
    server.setGlobalDelay(delayMs);
    server.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/whatsnew.html"),
                       TestHttpServer::html("<p>{{VERSION}}</p>"));
    server.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/version.json"),
                       TestHttpServer::json("{\"version\":\"9.0\"}"));
    server.setResponse(QStringLiteral("/lookup"),
                       TestHttpServer::json("{\"results\":[{\"version\":\"8.0\"}]}"));
    server.setResponse(QStringLiteral("/Nimbrel/mac_whatsnew/Previous_Releases/index.json"),
                       TestHttpServer::json("{\"archives\":[]}"));

    QNetworkAccessManager network;
    HttpClient http(network);
    AppUpdateManager manager(http, Endpoints(localServerSettings(server.base()),
                                             QStringLiteral(NIMBREL_VERSION), Platform::forMacOS()));

    QCoro::waitFor(manager.performCheck()); // warm-up: connections, first-use costs
    qint64 totalMs = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto result = QCoro::waitFor(manager.performCheck());
        totalMs += timer.elapsed();
        if (result.kind != AppUpdateManager::CheckResult::updateAvailable) {
            std::fprintf(stderr, "unexpected check result\n");
            return 1;
        }
    }
    const double mean = double(totalMs) / runs;
    const double ratio = mean / (3.0 * delayMs);
    std::printf("app update check: D = %d ms, %d runs, mean %.1f ms\n", delayMs, runs, mean);
    std::printf("measured / (3 x D) = %.3f (target below 1.15; four sequential steps would be 1.333)\n",
                ratio);
    return 0;
}
