#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart entry that starts Nimbrel, with its window hidden, when the user logs in:
// `<config folder>/autostart/<desktop file id>.desktop`.
class AutostartEntry
{
public:
    // `configFolder` is $XDG_CONFIG_HOME (or ~/.config); `program` the executable to start.
    AutostartEntry(QString configFolder, QString program);
    // The user's config folder and the running executable.
    static AutostartEntry standard();

    QString path() const;
    bool isPresent() const;
    QByteArray contents() const;
    // Writes the entry (replacing an older one of ours) or removes it; false when the file
    // system refused.
    bool setPresent(bool present) const;

    // `argument` quoted for an Exec line: reserved characters make it a quoted string in
    // which `"`, `` ` ``, `$` and `\` are escaped; `%` is doubled everywhere, so a path
    // never becomes a field code.
    static QString execArgument(const QString &argument);

private:
    QString m_configFolder;
    QString m_program;
};
