/*
 * Judges the web engine by the major number of its Chromium version and words what the user is
 * told about it. The age test and the notice both go through chromiumMajor(), so they agree on the
 * number.
 */
#include "browser/webengineversion.h"

#include <QCoreApplication>

int WebEngineVersion::chromiumMajor() const
{
    bool ok = false;
    // "134.0.6998.208" gives 134; a text that does not start with a number fails the conversion
    // and gives 0.
    const int major = chromium.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok && major > 0 ? major : 0;
}

bool WebEngineVersion::olderThanServicesExpect() const
{
    const int major = chromiumMajor();
    // An unknown version is 0 and must not count as old. 119 is older, 120 is not.
    return major > 0 && major < servicesExpectChromium;
}

QString WebEngineVersion::olderNoticeTitle()
{
    return QCoreApplication::translate("WebEngineVersion", "Chat services may not work with this web engine");
}

QString WebEngineVersion::olderNoticeText() const
{
    return QCoreApplication::translate(
               "WebEngineVersion", "Nimbrel shows pages with Qt WebEngine %1, built on Chromium %2. Chat "
                                   "services are made for current browsers (Chromium %3 or later): on this "
                                   "engine some of their pages may look wrong, and some may not work at "
                                   "all.\n\nQt WebEngine 6.8 or later runs them: Debian 13 has it, and "
                                   "Nimbrel built there uses it.")
        .arg(qtWebEngine)
        .arg(chromiumMajor())
        .arg(servicesExpectChromium);
}

QString WebEngineVersion::line() const
{
    return QCoreApplication::translate("WebEngineVersion", "Web engine: Qt WebEngine %1 (Chromium %2)")
        .arg(qtWebEngine, chromium);
}
