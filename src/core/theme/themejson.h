#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// One dialog theme as stored in its JSON file. Every field is optional; an absent field
// takes the built-in value.
struct ThemeJSON
{
    struct Colors
    {
        std::optional<QStringList> background; // shades 1, 2, 3
        std::optional<QStringList> card;       // shades 1, 2, 3
        std::optional<QString> cardBorder;
        std::optional<QString> listBackground;
        std::optional<QString> text;
        std::optional<QString> textMuted;
        std::optional<QString> contentText;
        std::optional<QString> contentBackground;
        std::optional<QString> link;
        std::optional<QString> buttonPrimary;
        std::optional<QString> buttonSecondary;
        std::optional<QString> buttonSecondaryText;
        std::optional<QString> buttonDonate;
        std::optional<QString> buttonDonateText;
        std::optional<QString> buttonBevelLight;
        std::optional<QString> buttonBevelDark;
        std::optional<QString> buttonBevelDarkRight;
        std::optional<QString> headingText;
        std::optional<QString> headingTextShadow;
    };

    struct Spacing
    {
        std::optional<int> padding;
        std::optional<QString> cardPadding;
        std::optional<int> gap;
        std::optional<int> borderRadius;
        std::optional<int> buttonBorderRadius;
    };

    struct Effects
    {
        std::optional<QString> cardBoxShadow;
        std::optional<QString> btnBoxShadow;
    };

    std::optional<Colors> colors;
    std::optional<Spacing> spacing;
    std::optional<Effects> effects;

    // None when the text is not a JSON object or a known key holds the wrong JSON type.
    // Missing keys and nulls leave fields absent; unknown keys are ignored.
    static std::optional<ThemeJSON> decode(const QByteArray &json);
};
