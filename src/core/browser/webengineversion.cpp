#include "browser/webengineversion.h"

int WebEngineVersion::chromiumMajor() const
{
    bool ok = false;
    const int major = chromium.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    return ok && major > 0 ? major : 0;
}

bool WebEngineVersion::olderThanServicesExpect() const
{
    const int major = chromiumMajor();
    return major > 0 && major < servicesExpectChromium;
}

QString WebEngineVersion::line() const
{
    return QStringLiteral("Web engine: Qt WebEngine %1 (Chromium %2)").arg(qtWebEngine, chromium);
}
