// nimbrel-devserver [--content-port N] [--registration-port N] [--content-dir DIR]
// Serves the local stand-ins for the maker's servers on 127.0.0.1 and logs one line per
// request. The defaults are the development build's ports.

#include "devserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Has to exist before the parser processes the arguments and before the servers are set up,
    // and its event loop later drives them.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local stand-in for the content and registration servers"));
    parser.addHelpOption();
    const QCommandLineOption contentPort(QStringLiteral("content-port"),
                                         QStringLiteral("Content server port"), QStringLiteral("port"),
                                         QStringLiteral("8470"));
    const QCommandLineOption registrationPort(QStringLiteral("registration-port"),
                                              QStringLiteral("Registration server port"),
                                              QStringLiteral("port"), QStringLiteral("3002"));
    // The folder macro has to expand to a string literal, since QStringLiteral builds its data at
    // compile time.
    const QCommandLineOption contentDir(QStringLiteral("content-dir"),
                                        QStringLiteral("Folder of the served content"), QStringLiteral("dir"),
                                        QStringLiteral(NIMBREL_DEVSERVER_CONTENT_DIR));
    parser.addOptions({contentPort, registrationPort, contentDir});
    // Ends the program itself on `--help` or an unknown option, so the server is created only
    // after the command line was accepted.
    parser.process(app);

    DevServer server(parser.value(contentDir));
    // toUShort gives 0 for text that is no number or exceeds 65535, so "70000" asks for port 0,
    // which lets the system pick.
    if (!server.listen(parser.value(contentPort).toUShort(), parser.value(registrationPort).toUShort())) {
        std::fprintf(stderr, "nimbrel-devserver: cannot listen on the requested ports\n");
        return 1;
    }
    std::printf("nimbrel-devserver: content on http://127.0.0.1:%u, registration on http://localhost:%u\n",
                server.contentPort(), server.registrationPort());
    // Output to a pipe is buffered, and exec() blocks from here on; the flush lets a waiting
    // script read the ports at once.
    std::fflush(stdout);
    return app.exec();
}
