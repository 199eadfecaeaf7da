#include "app/commandline.h"

#include "browser/navigation.h"
#include "browser/webengineversion.h"
#include "platform/packageresources.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The one definition of the command line, for parsing and for the help text.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption hidden{QStringLiteral("hidden"),
                              QStringLiteral("Start with the window hidden; the tray icon brings it.")};

    Parser()
    {
        parser.addOption(hidden);
        parser.setApplicationDescription(
            QStringLiteral("One window for the web front ends of chat services.\n"
                           "A running Nimbrel is brought forward instead of starting a second one; "
                           "an address given then opens in its window."));
        parser.addPositionalArgument(QStringLiteral("url"),
                                     QStringLiteral("A web address to open in URL mode (after first use)."),
                                     QStringLiteral("[url]"));
    }
};

// Dot-separated labels of letters, digits and hyphens ("chat.example"), or an IP address.
bool couldBeHost(const QString &host)
{
    if (QHostAddress().setAddress(host))
        return true;
    static const QRegularExpression name(
        QStringLiteral("^([a-z0-9](?:[a-z0-9-]*[a-z0-9])?)(\\.[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)+$"),
        QRegularExpression::CaseInsensitiveOption);
    return name.match(host).hasMatch();
}

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    Parser definition;
    CommandLine line;
    // The options that were understood count even when others were not.
    if (!definition.parser.parse(arguments))
        line.error = definition.parser.errorText();
    line.showHelp = definition.parser.isSet(definition.help);
    line.showHelpAll = definition.parser.isSet(QStringLiteral("help-all"));
    line.showVersion = definition.parser.isSet(definition.version);
    line.startHidden = definition.parser.isSet(definition.hidden);
    const QStringList positional = definition.parser.positionalArguments();
    if (!line.error.isEmpty()) {
        return line;
    } else if (positional.size() > 1) {
        line.error = QStringLiteral("Only one address can be opened at a time.");
    } else if (!positional.isEmpty()) {
        // A word that names a file here is a file the user meant ("nimbrel notes.md"), not a
        // host of that name.
        const QString word = positional.first();
        if (const QFileInfo file(word); file.exists())
            line.error = QStringLiteral("Not a web address: %1 is a %2.")
                             .arg(word, file.isDir() ? QStringLiteral("folder") : QStringLiteral("file"));
        else if (!(line.address = webAddress(word)))
            line.error = QStringLiteral("Not a web address: %1").arg(word);
    }
    return line;
}

std::optional<QUrl> CommandLine::webAddress(const QString &text)
{
    // Read as the URL bar reads a typed address, except that an address naming another
    // scheme (ftp://) is refused rather than turned into a host name, and only web pages
    // count: another program may be the one passing the address.
    const QString trimmed = text.trimmed();
    const qsizetype separator = trimmed.indexOf(QLatin1String("://"));
    if (separator >= 0) {
        const QString scheme = trimmed.left(separator).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return std::nullopt;
    }
    const std::optional<QUrl> url = normalizedTypedAddress(trimmed);
    if (!url || !mayLoad(*url, AddressSource::serviceList))
        return std::nullopt;
    // A word without a scheme counts only when it is a host name with a dot ("chat.example")
    // or an IP address: "notes" is not one, and "mailto:a@b.example" would otherwise read as
    // a user "mailto" at b.example.
    if (separator < 0 && (!url->userInfo().isEmpty() || !couldBeHost(url->host(QUrl::EncodeUnicode))))
        return std::nullopt;
    return url;
}

QString CommandLine::helpText()
{
    return Parser().parser.helpText();
}

QString CommandLine::versionText(const PackageResources &resources, const WebEngineVersion &engine)
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
           + QLatin1Char('\n') + engine.line() + QStringLiteral("\nResources: ")
           + QDir::toNativeSeparators(resources.directory()) + QLatin1Char('\n');
}

std::optional<int> CommandLine::answerWithoutWindow(int &argc, char **argv, const WebEngineVersion &engine)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Options of the toolkit itself ("-platform xcb") are not ours and may make this parse
    // fail; such a line is judged again once the application object has taken them out.
    const CommandLine line = parse(arguments);
    if (!line.showHelp && !line.showHelpAll && !line.showVersion)
        return std::nullopt;
    QCoreApplication application(argc, argv);
    if (line.showHelpAll)
        Parser().parser.process(application); // prints and ends the program
    if (line.showHelp)
        print(stdout, helpText());
    else
        print(stdout, versionText(PackageResources::forRunningApplication(), engine));
    return 0;
}

int CommandLine::reportError(const QString &error)
{
    print(stderr, QStringLiteral("nimbrel: ") + error + QStringLiteral("\nTry \"nimbrel --help\".\n"));
    return 2;
}
