/*
 * Reads the version strings of the engine and its Chromium base.
 */
#include "browser/runningwebengine.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

WebEngineVersion runningWebEngine()
{
    return {QString::fromLatin1(qWebEngineVersion()), QString::fromLatin1(qWebEngineChromiumVersion())};
}
