/*
 * Shows release notes in a fixed-size dialog and pages through a manifest in which index 0 is the
 * main page and higher indexes are older updates. navigate() changes the index, and refresh()
 * redraws title, status, paging buttons and content from it. The main page's HTML comes with the
 * inputs; older pages are fetched on demand, stored in the archive cache by index and then drawn
 * by another refresh().
 */
#include "updates/whatsnewview.h"

#include "browser/htmlview.h"
#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcorotask.h>

// The manifest is computed from the member m_context because the parameter has been moved from by
// then. Members initialise in declaration order, so m_context has to be declared ahead of
// m_manifest.
WhatsNewView::WhatsNewView(Inputs inputs, WhatsNewContext context, std::function<void()> onUpdate,
                           QWidget *parent)
    : QDialog(parent)
    , m_inputs(std::move(inputs))
    , m_context(std::move(context))
    , m_onUpdate(std::move(onUpdate))
    , m_manifest(WhatsNewPage::manifest(m_context))
{
    setObjectName(QStringLiteral("whatsNewView"));
    setFixedSize(560, 500);
    DialogPalette::applyTextColours(this, m_inputs.colors);
    DialogFrame frame(this, m_inputs.colors);

    DialogFrame::HeaderLook look;
    look.subtitle = true;
    const DialogFrame::Header header = frame.addHeader(look);
    m_title = header.title;
    m_status = header.subtitle;
    // Paging needs at least two entries; refresh() tests m_older before it touches either button.
    if (m_manifest.size() >= 2)
        header.row->addLayout(makePaging(header.strip));
    frame.addDivider();

    m_web = new HtmlView(
        LinkDestination::Policy::releaseNotes, [this](const QUrl &url) { openLink(url); }, this);
    frame.addBody(m_web, 1);
    frame.addDivider();

    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("footer"));
    if (WhatsNewPage::hasUpdate(m_context)) {
        QPushButton *cancel = frame.addButton(bar, tr("Cancel"));
        QPushButton *update = frame.addButton(bar, tr("Update"), DialogFrame::Button::primary);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The callback runs while the dialog is still open, and an empty one is skipped; the
        // dialog then closes as accepted.
        connect(update, &QPushButton::clicked, this, [this] {
            if (m_onUpdate)
                m_onUpdate();
            accept();
        });
        m_buttons = {cancel, update};
    } else {
        QPushButton *close = frame.addButton(bar, tr("Close"), DialogFrame::Button::primary);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        m_buttons = {close};
    }
    // Comes last because it writes to the title, status line and web view created above.
    refresh();
}

QHBoxLayout *WhatsNewView::makePaging(QWidget *header)
{
    auto *paging = new QHBoxLayout;
    paging->setSpacing(2);
    const DialogThemeColors &c = m_inputs.colors;
    const auto symbol = [&](const char *name) {
        // Without a symbol provider the buttons get empty icons but keep their tooltips and
        // function.
        const QIcon drawn = m_inputs.symbols ? m_inputs.symbols(QLatin1String(name)) : QIcon();
        return DialogPalette::tintedIcon(drawn, DialogPalette::color(c.headingText),
                                         DialogPalette::color(c.textMuted, 0.5), 16);
    };
    m_older = new QToolButton(header);
    m_older->setIcon(symbol("chevron.left"));
    m_older->setToolTip(tr("Older update"));
    m_newer = new QToolButton(header);
    m_newer->setIcon(symbol("chevron.right"));
    m_newer->setToolTip(tr("Newer update"));
    // Small bordered buttons, drawn from the theme so that the border shows on its header.
    const QString look = DialogPalette::symbolButton(c.headingText, c.textMuted);
    for (QToolButton *button : {m_older, m_newer}) {
        button->setIconSize(QSize(16, 16));
        button->setStyleSheet(look);
        paging->addWidget(button);
    }
    // Older means a higher index. With five entries, pressing it at index 4 gives min(5, 4) = 4,
    // which navigate() ignores as the current page.
    connect(m_older, &QToolButton::clicked, this,
            [this] { navigate(std::min(m_currentIndex + 1, int(m_manifest.size()) - 1)); });
    connect(m_newer, &QToolButton::clicked, this, [this] { navigate(std::max(m_currentIndex - 1, 0)); });
    return paging;
}

QString WhatsNewView::pageTitle() const
{
    return WhatsNewPage::pageTitle(m_manifest, m_currentIndex);
}

void WhatsNewView::refresh()
{
    m_title->setText(pageTitle());
    // The status line belongs to the main page alone; on older pages the label is hidden, not just
    // emptied.
    const auto status = m_currentIndex == 0 ? WhatsNewPage::statusLine(m_context, m_inputs.runningVersion)
                                            : std::nullopt;
    m_status->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());
    if (m_older) {
        m_older->setEnabled(m_currentIndex < m_manifest.size() - 1);
        m_newer->setEnabled(m_currentIndex > 0);
    }
    // An older page not yet in the cache shows the loading page until its fetch ends and refresh()
    // runs again.
    const QString content = m_currentIndex == 0
                                ? m_inputs.mainPageHTML
                                : m_archiveCache.value(m_currentIndex, WhatsNewPage::loadingHTML());
    m_web->showHtml(WhatsNewPage::pageHTML(m_inputs.themeCSS, content));
}

void WhatsNewView::navigate(int index)
{
    if (index < 0 || index >= m_manifest.size() || index == m_currentIndex)
        return;
    // The index changes and the page is redrawn before any fetch starts, so the title and buttons
    // respond at once.
    m_currentIndex = index;
    refresh();
    // Nothing is fetched for the main page, for a page already cached or for an entry without an
    // archive address; the last test also makes the dereference below valid.
    if (index == 0 || m_archiveCache.contains(index) || !m_manifest.at(index).archiveURL)
        return;
    QPointer<WhatsNewView> self(this);
    // The fetch finishes later, so the handler captures the index it was started for instead of
    // reading m_currentIndex, which may have moved on. The guarded pointer becomes null if the
    // dialog is destroyed meanwhile.
    QCoro::connect(WhatsNewPage::fetchArchivePage(m_inputs.http, *m_manifest.at(index).archiveURL), this,
                   [self, index](const std::optional<QString> &page) {
                       if (!self)
                           return;
                       // Kept even when the user has paged on; a failure stays failed.
                       self->m_archiveCache.insert(index, page.value_or(WhatsNewPage::archiveFailedHTML()));
                       // Draws whichever page is current now, which need not be the one that just
                       // arrived.
                       self->refresh();
                   });
}

void WhatsNewView::openLink(const QUrl &url)
{
    // The page opens outside the dialog, which then closes as accepted without calling m_onUpdate.
    m_inputs.openInBrowser(url);
    accept();
}
