// A theme file, the CSS block and the dialog colours made from it, and CSS colour texts.
#include "fuzzcheck.h"

#include "platform/text.h"
#include "theme/dialogthemecolors.h"
#include "theme/themejson.h"
#include "theme/thememanager.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    if (const auto theme = ThemeJSON::decode(bytes)) {
        const QString css = ThemeManager::themeCSS(*theme);
        FUZZ_REQUIRE(css.startsWith(QLatin1String("<style")) && css.endsWith(QLatin1String("</style>")));
        dialogColorsFor(*theme);
    }
    // rgb() takes any number a theme writes; a hexadecimal colour is always within 0 and 1.
    const QString text = QString::fromUtf8(bytes);
    if (const auto color = parseThemeColor(text);
        color && trimmedBlanksAndTabs(text).startsWith(QLatin1Char('#'))) {
        for (const double component : {color->red, color->green, color->blue, color->alpha})
            FUZZ_REQUIRE(std::isfinite(component) && component >= 0 && component <= 1);
    }
    return 0;
}
