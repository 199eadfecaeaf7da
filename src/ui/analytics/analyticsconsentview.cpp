/*
 * Builds a fixed-width dialog around one question and turns each button into an outcome. The
 * constructor stacks a header, the body from makeBody and a button bar in a DialogFrame, then
 * connects the buttons. Enable and Disable share one lambda that hands the answer to
 * AnalyticsConsent::choose and accepts the dialog; the privacy button opens an address and rejects
 * it, so the dialog's result tells an answer from a postponement. makeBody has to run after the
 * width is fixed, which it measures against, and before the connections, because it creates
 * m_privacy.
 */
#include "analytics/analyticsconsentview.h"

#include "settings/settingsdialogmodel.h"
#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The body keeps the sheet's own background, on which a theme's link colour is not always
// readable (the pale links of the dark themes on a light window); there the link keeps the
// platform's colour, which is made for that background.
QString linkColour(const ThemeColor &link, const QColor &background)
{
    // QColor's components already run from 0 to 1, and the alpha of 1 has the background judged as
    // opaque.
    const ThemeColor behind{background.redF(), background.greenF(), background.blueF(), 1};
    if (contrastRatio(link, behind) >= readableTextContrast)
        return DialogPalette::css(link);
    // Only a style sheet understands this text: Qt resolves it there from the widget's palette.
    return QStringLiteral("palette(link)");
}

// Lays out a symbol beside a bold heading and a dimmer, wrapped text. `parent` owns the item, and
// the item owns all that is put in it.
QWidget *labelledItem(const QPixmap &symbol, const QString &title, const QString &text, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(item);
    icon->setPixmap(symbol);
    // Kept at the top, so that the symbol stays level with the heading when the text wraps to
    // several lines.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, item);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *body = new QLabel(text, item);
    // Wrapping makes the label's height depend on its width, which is why makeBody asks its layout
    // for a height at a given width.
    body->setWordWrap(true);
    body->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(heading);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    return item;
}

} // namespace

QWidget *AnalyticsConsentView::makeBody(const std::function<QIcon(const QString &)> &symbols,
                                        const DialogThemeColors &colors)
{
    const QColor primary = DialogPalette::color(colors.buttonPrimary);
    auto *scroll = new QScrollArea(this);
    // The body follows the width of the viewport, so its text wraps instead of running out
    // sideways.
    scroll->setWidgetResizable(true);
    // The body fits at the sheet's size; the bar comes only when larger text needs it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 20, 20, 20);
    bodyColumn->setSpacing(12);
    auto *intro = new QLabel(tr("Nimbrel collects anonymous usage analytics to help improve the application "
                                "and provide a better user experience."),
                             body);
    intro->setWordWrap(true);
    bodyColumn->addWidget(intro);
    bodyColumn->addWidget(labelledItem(
        DialogPalette::tinted(symbols(QStringLiteral("list.bullet")), primary, 22), tr("What we collect"),
        tr("Anonymous usage patterns, feature usage statistics, and application performance metrics."),
        body));
    // Unlike the symbol above, this one is not tinted and keeps the icon's own colours.
    bodyColumn->addWidget(labelledItem(symbols(QStringLiteral("lock.shield")).pixmap(22, 22),
                                       tr("Privacy & Control"),
                                       tr("All data is anonymous and cannot identify you personally. "
                                          "Analytics can be changed at any time in Settings."),
                                       body));
    bodyColumn->addWidget(DialogPalette::divider(body));
    m_privacy = new QPushButton(tr("View Privacy Policy – Usage Data"), body);
    m_privacy->setFlat(true);
    m_privacy->setCursor(Qt::PointingHandCursor);
    // Styled to read as a line of text, without border or padding. The link colour is tested
    // against the background colour of the body it lies on.
    m_privacy->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
            .arg(linkColour(colors.link, body->palette().color(body->backgroundRole()))));
    bodyColumn->addWidget(m_privacy, 0, Qt::AlignLeft);
    auto *note = new QLabel(tr("You can change this setting later in Settings."), body);
    note->setForegroundRole(QPalette::PlaceholderText);
    bodyColumn->addWidget(note);
    // Comes after the body has its layout, as QScrollArea requires; the scroll area owns the body
    // from here on.
    scroll->setWidget(body);
    // As tall as the column needs at the sheet's width, at least 230 points, so that it shows
    // without a scroll bar; larger text stops at 320 points and scrolls.
    scroll->setFixedHeight(std::clamp(body->layout()->totalHeightForWidth(width()), 230, 320));
    // A column that needs 200 points is thus given 230, one of 290 keeps 290, and one of 400 gets
    // 320 and a scroll bar.
    return scroll;
}

AnalyticsConsentView::AnalyticsConsentView(SettingsManager &settings, AnalyticsManager &analytics,
                                           Preferences &preferences, OpenInBrowser openInBrowser,
                                           DialogThemeColors colors, QUrl privacyUsageDataURL,
                                           std::function<QIcon(const QString &)> symbols, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("analyticsConsentView"));
    setWindowTitle(tr("Analytics Data Collection"));
    // Set before makeBody is called, since that reads width() to work out the body's height.
    setFixedWidth(440);
    DialogFrame frame(this, colors);

    DialogFrame::HeaderLook look;
    look.titlePointSize = 13;
    look.headingColour = false;
    const DialogFrame::Header header = frame.addHeader(look);
    header.title->setText(tr("Analytics Data Collection"));
    auto *chart = new QLabel(header.strip);
    chart->setPixmap(DialogPalette::tinted(symbols(QStringLiteral("chart.bar.xaxis")),
                                           DialogPalette::color(colors.buttonPrimary), 28));
    // Index 0 puts the symbol ahead of whatever the header's row already holds.
    header.row->insertWidget(0, chart);
    frame.addDivider();
    frame.addBody(makeBody(symbols, colors));
    frame.addDivider();

    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("footer"), 12);
    m_disable = frame.addButton(bar, tr("Disable Analytics"));
    m_enable = frame.addButton(bar, tr("Enable Analytics"), DialogFrame::Button::primary);
    m_enable->setAutoDefault(true);

    // The choice is handed on before accept(), so whoever waits for the dialog to finish finds it
    // made. The captures refer to the caller's objects, which must outlive the dialog.
    const auto choose = [this, &settings, &analytics, &preferences](bool enable) {
        AnalyticsConsent::choose(enable, settings, analytics, preferences);
        accept();
    };
    // `choose` is copied into both slots because it is a local of this constructor, gone by the
    // time of a click.
    connect(m_enable, &QPushButton::clicked, this, [choose] { choose(true); });
    connect(m_disable, &QPushButton::clicked, this, [choose] { choose(false); });
    // Escape and closing the window also end in reject(), which is QDialog's own behaviour, so
    // they leave the question unanswered too.
    connect(m_privacy, &QPushButton::clicked, this, [this, openInBrowser, privacyUsageDataURL] {
        openInBrowser(privacyUsageDataURL); // nothing is stored: the question comes back
        reject();
    });
}
