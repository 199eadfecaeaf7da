#pragma once

#include "app/openinbrowser.h"
#include "theme/dialogthemecolors.h"

#include <QDialog>
#include <QIcon>
#include <QUrl>

class AnalyticsManager;
class DialogFrame;
class QVBoxLayout;
class QPushButton;

// Name, version and build date, support address, policy, licence and donation.
class AboutView : public QDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        OpenInBrowser openInBrowser; // the policy, the licence, the donation page
        AnalyticsManager &analytics;
        DialogThemeColors colors;
        QString dialogTheme; // the DialogTheme setting, for the link colour
        QString version;     // as the update check shows it ("1.0" when missing)
        QString supportAddress;
        QUrl privacyPolicyURL;
        QUrl donationURL;
        QUrl licenseFile; // empty when the package has no licence page
        QString iconFile;
        QIcon donateIcon; // the "heart.fill" symbol
    };

    explicit AboutView(Inputs inputs, QWidget *parent = nullptr);

    QPushButton *button(const QString &text) const;

private:
    void addIdentity(QVBoxLayout *column);
    void addContactAndLinks(QVBoxLayout *column);
    void addButtons(DialogFrame &frame);

    Inputs m_inputs;
};
