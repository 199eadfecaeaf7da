/*
 * Puts a card over the page area with the address that failed, the reason and a button, and hands
 * the address back through a signal when the button is pressed. present() fills the labels and
 * shows the widget over its parent; paintEvent() draws the backdrop and the card from the palette.
 */
#include "browser/loadfailurenotice.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 420;
constexpr int cardPadding = 24;
constexpr qreal cardRadius = 10;

} // namespace

LoadFailureNotice::LoadFailureNotice(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadFailureNotice"));
    auto *outer = new QGridLayout(this);
    m_card = new QWidget(this);
    m_card->setFixedWidth(cardWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(10);

    m_addressLabel = new QLabel(m_card);
    m_addressLabel->setObjectName(QStringLiteral("failedAddress"));
    QFont heading = m_addressLabel->font();
    heading.setWeight(QFont::DemiBold);
    m_addressLabel->setFont(heading);
    m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reasonLabel = new QLabel(m_card);
    m_reasonLabel->setObjectName(QStringLiteral("failureReason"));
    m_reasonLabel->setWordWrap(true);
    m_tryAgain = new QPushButton(tr("Try Again"), m_card);
    m_tryAgain->setDefault(true);
    column->addWidget(m_addressLabel);
    column->addWidget(m_reasonLabel);
    column->addSpacing(4);
    column->addWidget(m_tryAgain, 0, Qt::AlignRight);
    outer->addWidget(m_card, 0, 0, Qt::AlignCenter);

    // The address is read at the click, so the signal carries the one from the latest present().
    connect(m_tryAgain, &QPushButton::clicked, this, [this] { emit tryAgainRequested(m_address); });
    // A child that was not hidden explicitly would appear together with its parent.
    hide();
}

void LoadFailureNotice::present(const QUrl &address, const QString &reason)
{
    m_address = address;
    m_reasonLabel->setText(reason);
    showAddress();
    // Covers the whole parent as it is at this call; without a parent the widget keeps its
    // geometry.
    setGeometry(parentWidget() ? parentWidget()->rect() : geometry());
    show();
    raise();
}

QString LoadFailureNotice::reason() const
{
    return m_reasonLabel->text();
}

void LoadFailureNotice::showAddress()
{
    // Long addresses keep their start and end, which tell most about them.
    const QString text = m_address.toDisplayString();
    // What the padding leaves of the card: 420 - 2 * 24 = 372 pixels.
    const int width = cardWidth - 2 * cardPadding;
    m_addressLabel->setText(m_addressLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
    m_addressLabel->setToolTip(text);
}

void LoadFailureNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel inwards on each side puts the one-pixel outline on whole pixels, so it is sharp
    // and stays within the card.
    card.addRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.fillPath(card, palette().base());
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(card);
}
