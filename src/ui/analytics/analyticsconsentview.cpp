#include "analytics/analyticsconsentview.h"

#include "app/appstate.h"
#include "settings/settingsdialogmodel.h"
#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"

#include <QFrame>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget *labelledItem(const QIcon &symbol, const QString &title, const QString &text, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(item);
    icon->setPixmap(symbol.pixmap(22, 22));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(title, item);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *body = new QLabel(text, item);
    body->setWordWrap(true);
    body->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(heading);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    return item;
}

} // namespace

QWidget *AnalyticsConsentView::makeBody(const std::function<QIcon(const QString &)> &symbols)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFixedHeight(230);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 20, 20, 20);
    bodyColumn->setSpacing(12);
    auto *intro = new QLabel(QStringLiteral("Nimbrel collects anonymous usage analytics to help improve the application "
                                            "and provide a better user experience."),
                             body);
    intro->setWordWrap(true);
    bodyColumn->addWidget(intro);
    bodyColumn->addWidget(labelledItem(
        symbols(QStringLiteral("list.bullet")), QStringLiteral("What we collect"),
        QStringLiteral("Anonymous usage patterns, feature usage statistics, and application performance metrics."),
        body));
    bodyColumn->addWidget(labelledItem(symbols(QStringLiteral("lock.shield")), QStringLiteral("Privacy & Control"),
                                       QStringLiteral("All data is anonymous and cannot identify you personally. "
                                                      "Analytics can be changed at any time in Settings."),
                                       body));
    bodyColumn->addWidget(DialogPalette::divider(body));
    m_privacy = new QPushButton(QStringLiteral("View Privacy Policy \u2013 Usage Data"), body);
    m_privacy->setFlat(true);
    m_privacy->setCursor(Qt::PointingHandCursor);
    m_privacy->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; }"));
    bodyColumn->addWidget(m_privacy, 0, Qt::AlignLeft);
    auto *note = new QLabel(QStringLiteral("You can change this setting later in Settings."), body);
    note->setForegroundRole(QPalette::PlaceholderText);
    bodyColumn->addWidget(note);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

AnalyticsConsentView::AnalyticsConsentView(SettingsManager &settings, AnalyticsManager &analytics, Preferences &preferences,
                                           AppState &state, DialogThemeColors colors, QUrl privacyUsageDataURL,
                                           std::function<QIcon(const QString &)> symbols, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("analyticsConsentView"));
    setWindowTitle(QStringLiteral("Analytics Data Collection"));
    setFixedWidth(440);
    DialogFrame frame(this, colors);

    DialogFrame::HeaderLook look;
    look.titlePointSize = 13;
    look.headingColour = false;
    const DialogFrame::Header header = frame.addHeader(look);
    header.title->setText(QStringLiteral("Analytics Data Collection"));
    auto *chart = new QLabel(header.strip);
    chart->setPixmap(symbols(QStringLiteral("chart.bar.xaxis")).pixmap(28, 28));
    header.row->insertWidget(0, chart);
    frame.addDivider();
    frame.addBody(makeBody(symbols));
    frame.addDivider();

    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("footer"), 12);
    m_disable = frame.addButton(bar, QStringLiteral("Disable Analytics"));
    m_enable = frame.addButton(bar, QStringLiteral("Enable Analytics"), DialogFrame::Button::primary);
    m_enable->setAutoDefault(true);

    const auto choose = [this, &settings, &analytics, &preferences](bool enable) {
        AnalyticsConsent::choose(enable, settings, analytics, preferences);
        accept();
    };
    connect(m_enable, &QPushButton::clicked, this, [choose] { choose(true); });
    connect(m_disable, &QPushButton::clicked, this, [choose] { choose(false); });
    connect(m_privacy, &QPushButton::clicked, this, [this, &state, privacyUsageDataURL] {
        state.setPendingLoadURL(privacyUsageDataURL); // nothing is stored: the question comes back
        reject();
    });
}
