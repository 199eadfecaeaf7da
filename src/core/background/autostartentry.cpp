/*
 * Writes, finds and removes the desktop entry that starts the program at login. The file itself is
 * the only record of the setting: isPresent() looks for it, and setPresent() creates or deletes
 * it. contents() builds the text and relies on execArgument() to quote the program's path.
 */
#include "background/autostartentry.h"

#include "app/desktopentry.h"
#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

AutostartEntry::AutostartEntry(QString configFolder, QString program)
    : m_configFolder(std::move(configFolder))
    , m_program(std::move(program))
{}

AutostartEntry AutostartEntry::standard()
{
    return AutostartEntry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                          QCoreApplication::applicationFilePath());
}

QString AutostartEntry::path() const
{
    return m_configFolder + QStringLiteral("/autostart/") + DesktopEntry::id() + QStringLiteral(".desktop");
}

bool AutostartEntry::isPresent() const
{
    return QFileInfo(path()).isFile();
}

QString AutostartEntry::execArgument(const QString &argument)
{
    QString text = argument;
    // Doubling applies to unquoted text too, so it comes before the early return. The path
    // `/opt/my $app/100%` ends as `"/opt/my \\$app/100%%"`: the percent sign doubled, the space
    // forcing quotes, the dollar sign escaped and its backslash doubled.
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes, or it would vanish from the command line.
    bool needsQuotes = text.isEmpty();
    for (const QChar c : text)
        needsQuotes = needsQuotes || reserved.contains(c);
    // Text returned here holds no backslash, since that is a reserved character, so it needs no
    // second round of escaping.
    if (!needsQuotes)
        return text;
    QString quoted;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // In the file every backslash is escaped once more: the entry's string rules come first.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray AutostartEntry::contents() const
{
    // Newlines would start new keys of the entry; a path never holds one on purpose.
    QString program = m_program;
    program.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    // Both values go in through one arg() call, which does not scan inserted text again. With
    // chained calls, a path containing `%2` would have the id put into it. The `--hidden` flag
    // stays outside the quoted path, so it remains an argument of its own.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Nimbrel\n"
                          "Comment=Start Nimbrel in the background when you log in\n"
                          "Exec=%1 --hidden\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program), DesktopEntry::id())
        .toUtf8();
}

bool AutostartEntry::setPresent(bool present) const
{
    // Removing an entry that is not there counts as success.
    if (!present)
        return !QFileInfo::exists(path()) || QFile::remove(path());
    // The autostart folder may not exist yet, so it is made first; if that fails, nothing is
    // written.
    return makeFolder(QFileInfo(path()).absolutePath()) && writeFileAtomically(path(), contents());
}
