/*
 * Keeps a list of running captures by page, origin and kind, and shows it as text with a Stop
 * button. add() enters a capture and watches its page; ended() removes the page's entries and
 * stops watching. Both finish in refresh(), which sets text, tooltip and visibility from the list.
 * Stop asks each page by script to end its captures and reloads one still waiting after the grace
 * time.
 */
#include "permissions/captureindicator.h"

#include "browser/browserpage.h"
#include "browser/injectedscripts.h"
#include "permissions/sitepermission.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineScript>

CaptureIndicator::CaptureIndicator(std::function<QString(const QUrl &)> serviceName, QWidget *parent)
    : QWidget(parent)
    , m_serviceName(std::move(serviceName))
{
    setObjectName(QStringLiteral("captureIndicator"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Red, as a recording light is, readable in the light and the dark theme.
    setStyleSheet(QStringLiteral(
        "#captureIndicator { background: rgba(215, 38, 45, 40); border: 1px solid rgb(215, 38, 45);"
        " border-radius: 6px; }"
        "#captureIndicator QLabel { font-weight: 600; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(6);
    auto *dot = new QLabel(QStringLiteral("\u25CF"), this);
    dot->setStyleSheet(QStringLiteral("color: rgb(215, 38, 45);"));
    row->addWidget(dot);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("captureText"));
    row->addWidget(m_label);
    m_stop = new QPushButton(tr("Stop"), this);
    // Reached by Tab but not focused by a click, so pressing Stop with the mouse leaves the
    // keyboard focus where it was.
    m_stop->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, &CaptureIndicator::stop);
    hide();
}

void CaptureIndicator::add(QWebEnginePage *page, const QUrl &origin, SitePermission capture)
{
    for (const Capture &c : std::as_const(m_captures)) {
        if (c.page == page && c.origin == origin && c.capture == capture)
            return;
    }
    // Connected at the page's first capture only; a further one would make ended() run twice per
    // signal. ended() disconnects, so a later capture connects afresh.
    if (std::none_of(m_captures.cbegin(), m_captures.cend(),
                     [page](const Capture &c) { return c.page == page; })) {
        // A new document, a reload or the page's end ends what its documents captured.
        connect(page, &QWebEnginePage::loadStarted, this, [this, page] { ended(page); });
        if (auto *browserPage = qobject_cast<BrowserPage *>(page))
            connect(browserPage, &BrowserPage::captureEnded, this, [this, page] { ended(page); });
        // QPointers are already null when destroyed() is emitted, so refresh() finds the page's
        // entries by that.
        connect(page, &QObject::destroyed, this, &CaptureIndicator::refresh);
    }
    m_captures.append({page, origin, capture});
    refresh();
}

void CaptureIndicator::ended(QWebEnginePage *page)
{
    m_captures.removeIf([page](const Capture &c) { return c.page == page; });
    m_stopping.removeAll(page);
    if (page)
        disconnect(page, nullptr, this, nullptr);
    refresh();
}

void CaptureIndicator::stop()
{
    // Collected without repeats, so a page using both microphone and camera gets the script once.
    QList<QPointer<QWebEnginePage>> pages;
    for (const Capture &c : std::as_const(m_captures)) {
        if (c.page && !pages.contains(c.page))
            pages.append(c.page);
    }
    for (const QPointer<QWebEnginePage> &page : pages) {
        m_stopping.append(page);
        page->runJavaScript(captureStopScript, QWebEngineScript::MainWorld);
        // A capture in a frame the top document cannot reach, or a page that took the stop away
        // from its documents, still ends: its documents go.
        QTimer::singleShot(stopGraceMs, this, [this, page] {
            // Still in m_stopping means ended() has not run since Stop. It is called before the
            // reload, so its disconnect keeps the reload's loadStarted from coming back here.
            if (page && m_stopping.contains(page)) {
                ended(page);
                page->triggerAction(QWebEnginePage::Reload);
            }
        });
    }
}

QString CaptureIndicator::text() const
{
    QStringList lines;
    for (const Capture &c : m_captures) {
        if (!c.page)
            continue;
        const QString line = tr("%1 \u00b7 %2").arg(m_serviceName(c.origin), permissionTitle(c.capture));
        // Two pages of one service with the same kind of capture give one entry.
        if (!lines.contains(line))
            lines.append(line);
    }
    return lines.join(QStringLiteral(", "));
}

void CaptureIndicator::refresh()
{
    m_captures.removeIf([](const Capture &c) { return !c.page; });
    const QString shown = text();
    m_label->setText(shown);
    setToolTip(shown.isEmpty() ? QString() : tr("In use: %1").arg(shown));
    const bool wanted = !m_captures.isEmpty();
    setVisible(wanted);
    // m_wanted remembers the last state announced, because isVisible() also depends on the
    // parents. A second capture changes the text without a signal.
    if (wanted != m_wanted) {
        m_wanted = wanted;
        emit wantedChanged(wanted);
    }
}
