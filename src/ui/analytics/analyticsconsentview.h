/*
 * Declares a dialog that ends accepted after either answer and rejected when the privacy page is
 * opened or the dialog is dismissed. The buttons are reachable through getters, so a caller can
 * press them without knowing the layout.
 */
#pragma once

#include "app/openinbrowser.h"
#include "theme/dialogthemecolors.h"

#include <QDialog>
#include <QIcon>
#include <QUrl>

#include <functional>

class AnalyticsManager;
class Preferences;
class QPushButton;
class SettingsManager;

// Asks once whether anonymous usage analytics may be collected.
class AnalyticsConsentView : public QDialog
{
    Q_OBJECT

public:
    AnalyticsConsentView(SettingsManager &settings, AnalyticsManager &analytics, Preferences &preferences,
                         OpenInBrowser openInBrowser, DialogThemeColors colors, QUrl privacyUsageDataURL,
                         std::function<QIcon(const QString &symbol)> symbols, QWidget *parent = nullptr);

    QPushButton *enableButton() const { return m_enable; }
    QPushButton *disableButton() const { return m_disable; }
    QPushButton *privacyButton() const { return m_privacy; }

private:
    QWidget *makeBody(const std::function<QIcon(const QString &symbol)> &symbols,
                      const DialogThemeColors &colors);

    // These have no value until the constructor has run; m_privacy is set by makeBody, the other
    // two by the constructor itself.
    QPushButton *m_enable;
    QPushButton *m_disable;
    QPushButton *m_privacy;
};
