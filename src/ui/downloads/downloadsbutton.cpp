/*
 * Paints the state of the running downloads as a ring over a tool button and says when the button
 * is worth showing. Changes in the list model lead to onListChanged, which runs or stops the
 * animation timer, repaints and reports a change of m_wanted. paintEvent reads the model afresh,
 * so no progress is stored here.
 */
#include "downloads/downloadsbutton.h"

#include "downloads/downloadlistmodel.h"

#include <QAction>
#include <QPainter>

DownloadsButton::DownloadsButton(DownloadListModel &list, QAction &showList, QWidget *parent)
    : ToolButton(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("downloadsButton"));
    setDefaultAction(&showList);
    // A step of 12 degrees each 40 ms makes 30 steps for a full turn, or 1.2 seconds.
    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_turnAngle = (m_turnAngle + 12) % 360;
        update();
    });
    connect(&m_list, &DownloadListModel::progressChanged, this, &DownloadsButton::onListChanged);
    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &DownloadsButton::onListChanged);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &DownloadsButton::onListChanged);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &DownloadsButton::onListChanged);
    // Sets the first state from a list that may already have entries. Nobody can be connected to
    // wantedChanged yet, so the owner has to read isWanted() once.
    onListChanged();
}

bool DownloadsButton::isWanted() const
{
    return m_wanted;
}

void DownloadsButton::onListChanged()
{
    // The timer runs only while something is running and its fraction is unknown; a known fraction
    // repaints on model changes alone.
    const bool turning = m_list.hasRunning() && !m_list.runningFraction();
    if (turning != m_turn.isActive())
        turning ? m_turn.start() : m_turn.stop();
    update();
    const bool wanted = m_list.rowCount() > 0;
    if (wanted != m_wanted) {
        m_wanted = wanted;
        emit wantedChanged(wanted);
    }
}

void DownloadsButton::paintEvent(QPaintEvent *event)
{
    ToolButton::paintEvent(event);
    if (!m_list.hasRunning())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in the button: at a width of 40 the ring starts at x = 9.
    const QRectF ring = QRectF((width() - 22) / 2.0, (height() - 22) / 2.0, 22, 22);
    QColor track = palette().color(QPalette::Mid);
    track.setAlphaF(0.5);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(ring);
    // A fraction of 0.25 gives a span of -1440, a quarter turn clockwise from the top. With no
    // fraction a quarter arc is drawn, whose start moves clockwise as m_turnAngle grows.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    if (const auto fraction = m_list.runningFraction())
        painter.drawArc(ring, 90 * 16, -int(*fraction * 360 * 16));
    else
        painter.drawArc(ring, -m_turnAngle * 16, 90 * 16);
}
