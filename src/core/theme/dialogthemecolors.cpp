/*
 * Turns the colour texts of a theme into the complete set of colours and radii a dialog needs.
 * Texts are parsed into channels from 0 to 1, and dialogColorsFor gives each missing or unreadable
 * one a built-in fallback, so a partial theme still yields a usable dialog. Separately,
 * textColourOn picks a readable text colour for a fill by comparing contrast ratios.
 */
#include "theme/dialogthemecolors.h"

#include "platform/text.h"
#include "theme/themejson.h"

namespace {

std::optional<ThemeColor> parseHex(const QString &digits)
{
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // The number is read up to the first non-hexadecimal character; the length rule above
    // still counts every character.
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
               || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    qsizetype readable = 0;
    while (readable < digits.size() && isHexDigit(digits.at(readable)))
        ++readable;
    if (readable == 0)
        return std::nullopt;
    const quint64 value = digits.left(readable).toULongLong(nullptr, 16);
    // Picks one byte and scales it to 0..1: in "2F92F5", shift 16 gives 0x2F, 47, so red is
    // 47/255, about 0.18.
    const auto byte = [value](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    if (digits.size() == 6)
        return ThemeColor{byte(16), byte(8), byte(0), 1.0};
    // With eight digits alpha comes last, so the colours sit one byte higher: "2F92F580" has alpha
    // 0x80, 128/255, about 0.5.
    return ThemeColor{byte(24), byte(16), byte(8), byte(0)};
}

std::optional<double> number(const QString &piece)
{
    bool ok = false;
    const double value = piece.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<ThemeColor> parseRgb(QString text)
{
    // Expects lower-case text, as parseThemeColor passes it; what remains is the list of numbers.
    text.remove(QStringLiteral("rgba(")).remove(QStringLiteral("rgb(")).remove(QLatin1Char(')'));
    QStringList pieces;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        pieces.append(trimmedBlanksAndTabs(piece));
    if (pieces.size() < 3)
        return std::nullopt;
    const auto red = number(pieces.at(0));
    const auto green = number(pieces.at(1));
    const auto blue = number(pieces.at(2));
    if (!red || !green || !blue)
        return std::nullopt;
    // Alpha is taken as written, on a scale of 0 to 1, while the colours are divided by 255:
    // "rgba(255, 0, 0, 0.5)" is half-transparent red. An unreadable fourth piece counts as opaque.
    const double alpha = pieces.size() == 3 ? 1.0 : number(pieces.at(3)).value_or(1.0);
    return ThemeColor{*red / 255.0, *green / 255.0, *blue / 255.0, alpha};
}

// For the literals in this file only: the result is dereferenced unchecked, so the text must be a
// valid colour.
ThemeColor hex(const char *text)
{
    return *parseThemeColor(QString::fromLatin1(text));
}

ThemeColor resolve(const std::optional<QString> &source, const ThemeColor &fallback)
{
    if (!source)
        return fallback;
    return parseThemeColor(*source).value_or(fallback);
}

// A list may be shorter than the three stops asked for; each missing stop then gets its own
// fallback.
std::optional<QString> at(const std::optional<QStringList> &list, int index)
{
    if (!list || list->size() <= index)
        return std::nullopt;
    return list->at(index);
}

} // namespace

std::optional<ThemeColor> parseThemeColor(const QString &input)
{
    const QString text = trimmedBlanksAndTabs(input);
    if (text.startsWith(QLatin1Char('#')))
        return parseHex(text.mid(1));
    const QString lower = text.toLower();
    if (lower.startsWith(QLatin1String("rgba(")) || lower.startsWith(QLatin1String("rgb(")))
        return parseRgb(lower);
    if (lower == QLatin1String("transparent"))
        return ThemeColor{0, 0, 0, 0};
    return std::nullopt;
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white (1.05 / 0.05). The
// order of the arguments does not matter, and alpha is ignored.
double contrastRatio(const ThemeColor &a, const ThemeColor &b)
{
    const auto luminance = [](const ThemeColor &c) {
        const auto channel = [](double v) {
            // parseRgb does not limit its numbers, so a channel can lie outside 0..1 here.
            v = std::clamp(v, 0.0, 1.0);
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ThemeColor textColourOn(const ThemeColor &fill)
{
    const ThemeColor dark = hex("#1a1a1a");
    const ThemeColor white = hex("#ffffff");
    // A tie goes to white.
    return contrastRatio(white, fill) >= contrastRatio(dark, fill) ? white : dark;
}

DialogThemeColors dialogColorsFor(const ThemeJSON &theme)
{
    const ThemeJSON::Colors c = theme.colors.value_or(ThemeJSON::Colors());
    const ThemeJSON::Spacing s = theme.spacing.value_or(ThemeJSON::Spacing());
    DialogThemeColors d;
    d.background1 = resolve(at(c.background, 0), hex("#565B61"));
    d.background2 = resolve(at(c.background, 1), hex("#4B5057"));
    d.background3 = resolve(at(c.background, 2), hex("#40454B"));
    d.card1 = resolve(at(c.card, 0), hex("#3D5063"));
    d.card2 = resolve(at(c.card, 1), hex("#476070"));
    d.card3 = resolve(at(c.card, 2), hex("#516375"));
    d.text = resolve(c.text, ThemeColor{1, 1, 1, 1});
    d.textMuted = resolve(c.textMuted, hex("#d0d0d0"));
    // Falls back to the text colour already resolved, so d.text must be set before this line.
    d.headingText = resolve(c.headingText, d.text);
    d.link = resolve(c.link, hex("#d0ecff"));
    d.buttonPrimary = resolve(c.buttonPrimary, hex("#2F92F5"));
    // Chosen by presence: an unreadable donate colour does not fall through to secondary.
    d.buttonDonate = resolve(c.buttonDonate ? c.buttonDonate : c.buttonSecondary, hex("#F7D700"));
    d.buttonDonateText = resolve(c.buttonDonateText, ThemeColor{0, 0, 0, 1});
    d.cornerRadius = s.borderRadius.value_or(14);
    d.buttonCornerRadius = s.buttonBorderRadius.value_or(8);
    return d;
}
