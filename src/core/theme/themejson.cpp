/*
 * Turns the bytes of a theme file into a ThemeJSON in two levels: decode takes the sections out of
 * the root object, and a read function fills each section that is there. Every JSON object gets
 * its own MemberReader, whose failure flag stays set, so callers read all members first and ask
 * ok() once at the end. One known member of the wrong type rejects the whole theme, so callers
 * never see a half-read one.
 */
#include "theme/themejson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// Reads one member into `field`; false when it is present with the wrong type.
class MemberReader
{
public:
    explicit MemberReader(const QJsonObject &object)
        : m_object(object)
    {}

    bool ok() const { return m_ok; }

    void text(const char *key, std::optional<QString> &field)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return;
        // A wrong type leaves the field as it was and only sets the flag, so reading goes on with
        // the next member.
        if (!value.isString())
            m_ok = false;
        else
            field = value.toString();
    }

    void integer(const char *key, std::optional<int> &field)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return;
        const double number = value.toDouble();
        if (!value.isDouble() || std::floor(number) != number || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            m_ok = false;
        else
            field = int(number);
    }

    void textList(const char *key, std::optional<QStringList> &field)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return;
        if (!value.isArray()) {
            m_ok = false;
            return;
        }
        // Gathered apart from the field, so a list with one wrong element leaves the field absent
        // instead of cut short. An empty array gives a present but empty list.
        QStringList list;
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isString()) {
                m_ok = false;
                return;
            }
            list.append(element.toString());
        }
        field = list;
    }

    // The member as an object, none when absent; a non-object makes the reader fail.
    std::optional<QJsonObject> object(const char *key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isObject()) {
            m_ok = false;
            return std::nullopt;
        }
        return value.toObject();
    }

private:
    // A null member counts as absent.
    QJsonValue present(const char *key) const
    {
        // A missing key already yields Undefined; turning null into the same value lets each
        // reader test for absence once.
        const QJsonValue value = m_object.value(QLatin1String(key));
        return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    }

    // Only a reference: the JSON object must outlive the reader.
    const QJsonObject &m_object;
    bool m_ok = true;
};

// Only the JSON type is checked: a colour is kept as written, whatever its text.
bool readColors(const QJsonObject &object, ThemeJSON::Colors &c)
{
    MemberReader r(object);
    r.textList("background", c.background);
    r.textList("card", c.card);
    r.text("cardBorder", c.cardBorder);
    r.text("listBackground", c.listBackground);
    r.text("text", c.text);
    r.text("textMuted", c.textMuted);
    r.text("contentText", c.contentText);
    r.text("contentBackground", c.contentBackground);
    r.text("link", c.link);
    r.text("buttonPrimary", c.buttonPrimary);
    r.text("buttonSecondary", c.buttonSecondary);
    r.text("buttonSecondaryText", c.buttonSecondaryText);
    r.text("buttonDonate", c.buttonDonate);
    r.text("buttonDonateText", c.buttonDonateText);
    r.text("buttonBevelLight", c.buttonBevelLight);
    r.text("buttonBevelDark", c.buttonBevelDark);
    r.text("buttonBevelDarkRight", c.buttonBevelDarkRight);
    r.text("headingText", c.headingText);
    r.text("headingTextShadow", c.headingTextShadow);
    return r.ok();
}

bool readSpacing(const QJsonObject &object, ThemeJSON::Spacing &s)
{
    MemberReader r(object);
    r.integer("padding", s.padding);
    r.text("cardPadding", s.cardPadding);
    r.integer("gap", s.gap);
    r.integer("borderRadius", s.borderRadius);
    r.integer("buttonBorderRadius", s.buttonBorderRadius);
    return r.ok();
}

bool readEffects(const QJsonObject &object, ThemeJSON::Effects &e)
{
    MemberReader r(object);
    r.text("cardBoxShadow", e.cardBoxShadow);
    r.text("btnBoxShadow", e.btnBoxShadow);
    return r.ok();
}

} // namespace

std::optional<ThemeJSON> ThemeJSON::decode(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Text that does not parse gives a null document, which fails this test just as an array at
    // the root does.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    MemberReader top(root);
    ThemeJSON theme;
    // An empty section such as {} still becomes present, with all its fields absent.
    if (const auto colors = top.object("colors")) {
        theme.colors.emplace();
        if (!readColors(*colors, *theme.colors))
            return std::nullopt;
    }
    if (const auto spacing = top.object("spacing")) {
        theme.spacing.emplace();
        if (!readSpacing(*spacing, *theme.spacing))
            return std::nullopt;
    }
    if (const auto effects = top.object("effects")) {
        theme.effects.emplace();
        if (!readEffects(*effects, *theme.effects))
            return std::nullopt;
    }
    // object() returns none both for an absent section and for one that is not an object. This
    // test tells them apart: "spacing": 5 skips its block above but fails here.
    if (!top.ok())
        return std::nullopt;
    return theme;
}
