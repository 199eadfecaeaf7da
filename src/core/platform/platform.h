#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

// What differs between the desktops the application is built for, in one value: how the
// application names itself to the maker's servers, where its updates come from and what an
// update is. The build picks one (`current`); tests build each to run the same code with it.
struct Platform
{
    // The "os" word of the registration page address and the device's platform word.
    QString osWord;
    // The content-server folder of the release notes, the version record and the release
    // archive; ends in "/".
    QString updateChannelPath;
    // The content-server folder offered when the version record names no download.
    QString updateFilesPath;
    // Whether the platform's app store is asked about a version (and its page opened).
    bool asksAppStore = false;
    // The kind of update file downloaded by hand: its extension, lower case, without the dot.
    QString updateFileExtension;
    // Whether an update file is downloaded only with a published checksum to check it against:
    // a package handed to an installer runs as root.
    bool requiresUpdateChecksum = false;
    // Whether "Quit & Install" hands the update file to the desktop's package installer (and
    // quits once it is installed) rather than opening it with its default application.
    bool handsUpdateToPackageInstaller = false;
    // The message of the "Update Ready to Install" alert.
    QString updateReadyMessage;
    // The content-server path of the help page: the platform's own folder where the server
    // has one.
    QString helpPagePath;

    // The stored name when the address's own name is not an update file.
    QString defaultUpdateFileName() const;
    // True when the address's path names a file of the platform's update kind (any case).
    bool namesUpdateFile(const QUrl &address) const;

    static Platform forMacOS();
    // Not `linux()`: the GNU dialect predefines `linux` as a macro.
    static Platform forLinux();
    static Platform forWindows();
    // The platform this build runs on.
    static Platform current();
};
Q_DECLARE_METATYPE(Platform)
