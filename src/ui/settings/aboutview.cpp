/*
 * Builds the About dialog once, in the constructor, from the Inputs it takes over: the add…
 * methods append identity, links and buttons to one column, so the order of the calls is the order
 * on screen. The click handlers read m_inputs when the click comes, not when they are connected,
 * so the callback and the analytics object it refers to must live as long as the dialog. The
 * policy, licence and donation go through openInBrowser and then close the dialog; the support
 * address goes to the desktop's mail handler and leaves it open.
 */
#include "settings/aboutview.h"

#include "analytics/analyticsmanager.h"
#include "browser/runningwebengine.h"
#include "settings/abouttext.h"
#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The link is a real push button, so callers connect to clicked() and button() can find it by its
// text. `colour` goes into the style sheet as it stands and must be a CSS colour.
QPushButton *linkButton(const QString &text, const QString &colour, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; }").arg(colour));
    return button;
}

QFrame *divider(const ThemeColor &colour, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; margin: 4px 0;").arg(DialogPalette::css(colour, 0.4)));
    return line;
}

} // namespace

AboutView::AboutView(Inputs inputs, QWidget *parent)
    : QDialog(parent)
    , m_inputs(std::move(inputs))
{
    // Read from the member: the parameter has been moved from by now.
    const DialogThemeColors &c = m_inputs.colors;
    setObjectName(QStringLiteral("aboutView"));
    setWindowTitle(tr("About Nimbrel"));
    setFixedWidth(460);
    DialogFrame frame(this, c, QMargins(20, 20, 20, 20), 10);
    frame.fill(DialogFrame::Fill::backgrounds,
               QStringLiteral(" QLabel { color: %1; }").arg(DialogPalette::css(c.text)));
    addIdentity(frame.column());
    frame.column()->addWidget(divider(c.textMuted, this));
    addContactAndLinks(frame.column());
    addButtons(frame);
}

void AboutView::addIdentity(QVBoxLayout *column)
{
    const DialogThemeColors &c = m_inputs.colors;
    auto *icon = new QLabel(this);
    // QIcon does not enlarge a bitmap smaller than 80 by 80, and an unreadable file gives a null
    // pixmap, which leaves the label empty.
    icon->setPixmap(QIcon(m_inputs.iconFile).pixmap(80, 80));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *name = new QLabel(QStringLiteral("Nimbrel"), this);
    name->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; color: %1;")
                            .arg(DialogPalette::css(c.headingText)));
    column->addWidget(name, 0, Qt::AlignHCenter);
    auto *tagline = new QLabel(tr("Your gateway to the world's most powerful Large Language Models."), this);
    tagline->setWordWrap(true);
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setStyleSheet(
        QStringLiteral("color: %1; padding: 0 12px;").arg(DialogPalette::css(c.text, 0.85)));
    // Added without an alignment, unlike the icon and the name, so the label gets the column's
    // full width and wraps there; its own alignment centres the text.
    column->addWidget(tagline);
    auto *version = new QLabel(AboutText::versionLine(m_inputs.version), this);
    version->setObjectName(QStringLiteral("versionLine"));
    version->setStyleSheet(QStringLiteral("color: %1;").arg(DialogPalette::css(c.textMuted)));
    column->addWidget(version, 0, Qt::AlignHCenter);
    // Which engine runs the pages tells a user (and a bug report) why a service may not work.
    auto *engine = new QLabel(runningWebEngine().line(), this);
    engine->setObjectName(QStringLiteral("webEngineLine"));
    engine->setWordWrap(true);
    engine->setAlignment(Qt::AlignCenter);
    engine->setStyleSheet(QStringLiteral("color: %1;").arg(DialogPalette::css(c.textMuted)));
    column->addWidget(engine);
}

void AboutView::addContactAndLinks(QVBoxLayout *column)
{
    const DialogThemeColors &c = m_inputs.colors;
    const QString linkColour = AboutText::linksAreWhite(m_inputs.dialogTheme) ? QStringLiteral("#ffffff")
                                                                              : DialogPalette::css(c.text);
    column->addWidget(new QLabel(tr("Support, Feedback or Questions:"), this), 0, Qt::AlignHCenter);
    auto *support = linkButton(m_inputs.supportAddress, linkColour, this);
    column->addWidget(support, 0, Qt::AlignHCenter);
    column->addWidget(divider(c.textMuted, this));
    auto *links = new QHBoxLayout;
    links->setSpacing(12);
    auto *privacy = linkButton(tr("Privacy Policy"), linkColour, this);
    auto *license = linkButton(tr("Software License"), linkColour, this);
    links->addStretch(1);
    links->addWidget(privacy);
    links->addWidget(license);
    links->addStretch(1);
    column->addLayout(links);

    // The result of openUrl is not looked at; as the dialog stays open, the address can still be
    // read when no mail program starts.
    connect(support, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(AboutText::supportMailURL(m_inputs.supportAddress)); });
    // accept() comes last because its signals may lead an owner to delete the dialog, after which
    // m_inputs must not be read.
    connect(privacy, &QPushButton::clicked, this, [this] {
        m_inputs.openInBrowser(m_inputs.privacyPolicyURL);
        accept();
    });
    connect(license, &QPushButton::clicked, this, [this] {
        if (m_inputs.licenseFile.isEmpty())
            return; // no licence page in the package: nothing happens
        m_inputs.openInBrowser(m_inputs.licenseFile);
        accept();
    });
}

void AboutView::addButtons(DialogFrame &frame)
{
    const DialogThemeColors &c = m_inputs.colors;
    auto *buttons = new QHBoxLayout;
    frame.column()->addLayout(buttons);
    // This stretch and the one after "OK" keep the two buttons centred.
    buttons->addStretch(1);
    auto *donate = new QPushButton(m_inputs.donateIcon, tr("Donate with PayPal"), this);
    DialogFrame::makeProminent(
        donate, c.buttonDonate, c.buttonCornerRadius,
        QStringLiteral("QPushButton { color: %1; }").arg(DialogPalette::css(c.buttonDonateText)));
    buttons->addWidget(donate);
    QPushButton *ok = frame.addButton(buttons, tr("OK"), DialogFrame::Button::primary);
    buttons->addStretch(1);

    connect(donate, &QPushButton::clicked, this, [this] {
        m_inputs.analytics.trackDonationClick();
        m_inputs.openInBrowser(m_inputs.donationURL);
        accept();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Finds a button by its whole text or by the end of it: "PayPal" finds "Donate with PayPal". The
// first match in child order wins, even if a later button matches exactly, and an empty text
// matches the first button of all. The texts are the translated ones, so the caller must pass a
// translated text too. Gives nullptr when nothing matches.
QPushButton *AboutView::button(const QString &text) const
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->text() == text || button->text().endsWith(text))
            return button;
    }
    return nullptr;
}
