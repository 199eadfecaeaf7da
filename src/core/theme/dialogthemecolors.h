#pragma once

#include <QString>

#include <optional>

// An sRGB colour, each component from 0 to 1 (red, green and blue may exceed 1 when a theme
// says so). Core has no GUI module, so the widgets convert it to their own colour type.
struct ThemeColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const ThemeColor &) const = default;
};

// CSS colour text to a colour: "#RRGGBB", "#RRGGBBAA", rgb()/rgba() in any case and spacing,
// and "transparent". Anything else (short hex, names, var(), hsl) gives none.
std::optional<ThemeColor> parseThemeColor(const QString &text);

// The contrast ratio of two opaque colours as the web's accessibility guidelines define it:
// 1 for the same colour up to 21 for black on white. Components are taken within 0 to 1.
double contrastRatio(const ThemeColor &a, const ThemeColor &b);

// Normal-size text needs at least this ratio against what it is drawn on to be readable.
constexpr double readableTextContrast = 4.5;

// The text colour of a button filled with `fill`: near-black or white, whichever has the
// higher contrast with it (a colour's lightness says little about that: white reads better
// on a light violet than dark text does).
ThemeColor textColourOn(const ThemeColor &fill);

// The colours and radii a native dialog is painted with.
struct DialogThemeColors
{
    ThemeColor background1;
    ThemeColor background2;
    ThemeColor background3;
    ThemeColor card1;
    ThemeColor card2;
    ThemeColor card3;
    ThemeColor text;
    ThemeColor textMuted;
    ThemeColor headingText;
    ThemeColor link;
    ThemeColor buttonPrimary;
    ThemeColor buttonDonate;
    ThemeColor buttonDonateText;
    double cornerRadius = 14;
    double buttonCornerRadius = 8;

    bool operator==(const DialogThemeColors &) const = default;
};

struct ThemeJSON;
DialogThemeColors dialogColorsFor(const ThemeJSON &theme);
