#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class PackageResources;
struct WebEngineVersion;

// What the program was asked on its command line: `nimbrel [--help] [--version] [--hidden] [URL]`.
struct CommandLine
{
    bool showHelp = false;
    bool showHelpAll = false; // with the toolkit's own options
    bool showVersion = false;
    // Start with the window hidden, in the tray (as the autostart entry starts it).
    bool startHidden = false;
    // The web address to open in URL mode (only http and https), when one was given.
    std::optional<QUrl> address;
    // Why the line was not understood; empty when it was.
    QString error;

    // `arguments` as the program got them, the program itself first.
    static CommandLine parse(const QStringList &arguments);

    // The web address `text` names, read as a typed address ("example.com" counts as https);
    // none for anything else (other schemes, no host).
    static std::optional<QUrl> webAddress(const QString &text);

    // The texts printed for --help and --version; they need the application object.
    static QString helpText();
    // The version, the web engine that runs the pages, and where the package resources were
    // found (an installed package must find its own, not a source tree's).
    static QString versionText(const PackageResources &resources, const WebEngineVersion &engine);

    // For --help and --version: prints the answer without any window (so without a display)
    // and gives the exit code; none when the program is to start its window.
    static std::optional<int> answerWithoutWindow(int &argc, char **argv, const WebEngineVersion &engine);
    // Prints why the line was not understood and gives the exit code.
    static int reportError(const QString &error);
};
