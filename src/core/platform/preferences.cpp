/*
 * Gives typed access to one owned QSettings store. The readers look at the type the stored value
 * comes back with instead of converting it, so a missing key or a value of another kind reads as
 * none or as an empty list.
 */
#include "platform/preferences.h"

Preferences::Preferences(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{}

std::unique_ptr<Preferences> Preferences::standard()
{
    return std::make_unique<Preferences>(
        std::make_unique<QSettings>(QStringLiteral("Kestmoor"), QStringLiteral("Nimbrel")));
}

std::unique_ptr<Preferences> Preferences::atPath(const QString &iniFile)
{
    return std::make_unique<Preferences>(std::make_unique<QSettings>(iniFile, QSettings::IniFormat));
}

std::optional<bool> Preferences::boolValue(const QString &key) const
{
    // A missing key gives an invalid variant and ends as none. Text is compared exactly because
    // QVariant's own conversion would turn most words into true; "True" and "1" give none here.
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<QString> Preferences::stringValue(const QString &key) const
{
    const QVariant value = m_settings->value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QStringList Preferences::stringListValue(const QString &key) const
{
    // An INI file gives a list of one back as a plain text.
    const QVariant value = m_settings->value(key);
    // A lone text becomes a list of one: "mail" is returned as ["mail"].
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString)
        return {};
    return value.toStringList();
}

void Preferences::setBool(const QString &key, bool value)
{
    m_settings->setValue(key, value);
}

void Preferences::setString(const QString &key, const QString &value)
{
    m_settings->setValue(key, value);
}

void Preferences::setStringList(const QString &key, const QStringList &value)
{
    // An empty list is kept as no key at all, which stringListValue reads back as an empty list.
    if (value.isEmpty())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void Preferences::remove(const QString &key)
{
    m_settings->remove(key);
}

void Preferences::sync()
{
    // QSettings writes changes out by itself after a while; this does it now and also takes in
    // changes other processes made.
    m_settings->sync();
}
