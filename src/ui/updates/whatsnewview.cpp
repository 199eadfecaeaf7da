#include "updates/whatsnewview.h"

#include "app/appstate.h"
#include "theme/dialogpalette.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <qcorotask.h>

namespace {

// Link activations leave the page: web links through `onOpenLink`, mail links to the system.
// Links aimed at a new window ("_blank") come as new-window requests and go the same way.
class WhatsNewPageFilter : public QWebEnginePage
{
public:
    WhatsNewPageFilter(std::function<void(const QUrl &)> onOpenLink, QObject *parent)
        : QWebEnginePage(parent), m_onOpenLink(std::move(onOpenLink))
    {
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest &request) { leave(request.requestedUrl()); });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool) override
    {
        if (type != NavigationTypeLinkClicked)
            return true;
        return !leave(url);
    }

private:
    // True when the link was taken out of the page.
    bool leave(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            if (m_onOpenLink)
                m_onOpenLink(url);
            return true;
        }
        if (scheme == QLatin1String("mailto")) {
            QDesktopServices::openUrl(url);
            return true;
        }
        return false;
    }

    std::function<void(const QUrl &)> m_onOpenLink;
};

} // namespace

WhatsNewWebView::WhatsNewWebView(std::function<void(const QUrl &)> onOpenLink, QWidget *parent)
    : QWebEngineView(parent)
{
    auto *page = new WhatsNewPageFilter(std::move(onOpenLink), this);
    page->setBackgroundColor(Qt::transparent);
    QWebEngineView::setPage(page);
}

void WhatsNewWebView::setPage(const QString &html)
{
    if (html == m_lastHTML)
        return;
    m_lastHTML = html;
    setHtml(html);
}

WhatsNewView::WhatsNewView(Inputs inputs, WhatsNewContext context, std::function<void()> onUpdate, QWidget *parent)
    : QDialog(parent)
    , m_inputs(std::move(inputs))
    , m_context(std::move(context))
    , m_onUpdate(std::move(onUpdate))
    , m_manifest(WhatsNewPage::manifest(m_context))
{
    const DialogThemeColors &c = m_inputs.colors;
    setObjectName(QStringLiteral("whatsNewView"));
    setFixedSize(560, 500);
    DialogPalette::applyTextColours(this, c);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = DialogPalette::strip(this, QStringLiteral("header"), DialogPalette::verticalGradient(c.card1, c.card2, c.card3));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new QLabel(header);
    m_title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14pt; color: %1;").arg(DialogPalette::css(c.headingText)));
    m_status = new QLabel(header);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(DialogPalette::css(c.textMuted)));
    titles->addWidget(m_title);
    titles->addWidget(m_status);
    headerRow->addLayout(titles, 1);
    if (m_manifest.size() >= 2) {
        auto *paging = new QHBoxLayout;
        paging->setSpacing(2);
        m_older = new QToolButton(header);
        m_older->setText(QStringLiteral("\u2039"));
        m_older->setToolTip(QStringLiteral("Older update"));
        m_newer = new QToolButton(header);
        m_newer->setText(QStringLiteral("\u203A"));
        m_newer->setToolTip(QStringLiteral("Newer update"));
        for (QToolButton *button : {m_older, m_newer}) {
            QFont font = button->font();
            font.setPointSize(11);
            font.setWeight(QFont::DemiBold);
            button->setFont(font);
            paging->addWidget(button);
        }
        connect(m_older, &QToolButton::clicked, this, [this] { navigate(std::min(m_currentIndex + 1, int(m_manifest.size()) - 1)); });
        connect(m_newer, &QToolButton::clicked, this, [this] { navigate(std::max(m_currentIndex - 1, 0)); });
        headerRow->addLayout(paging);
    }
    column->addWidget(header);
    column->addWidget(DialogPalette::divider(this));

    m_web = new WhatsNewWebView([this](const QUrl &url) { openLink(url); }, this);
    column->addWidget(m_web, 1);
    column->addWidget(DialogPalette::divider(this));

    auto *footer = DialogPalette::strip(this, QStringLiteral("footer"), DialogPalette::css(c.card1, 0.18));
    auto *buttonRow = new QHBoxLayout(footer);
    buttonRow->setContentsMargins(20, 12, 20, 12);
    buttonRow->addStretch(1);
    const QString prominent = DialogPalette::prominentButton(c.buttonPrimary, c.buttonCornerRadius);
    if (WhatsNewPage::hasUpdate(m_context)) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), footer);
        auto *update = new QPushButton(QStringLiteral("Update"), footer);
        update->setStyleSheet(prominent);
        update->setDefault(true);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(update, &QPushButton::clicked, this, [this] {
            if (m_onUpdate)
                m_onUpdate();
            accept();
        });
        buttonRow->addWidget(cancel);
        buttonRow->addWidget(update);
        m_buttons = {cancel, update};
    } else {
        auto *close = new QPushButton(QStringLiteral("Close"), footer);
        close->setStyleSheet(prominent);
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttonRow->addWidget(close);
        m_buttons = {close};
    }
    column->addWidget(footer);
    refresh();
}

QString WhatsNewView::pageTitle() const
{
    return WhatsNewPage::pageTitle(m_manifest, m_currentIndex);
}

void WhatsNewView::refresh()
{
    m_title->setText(pageTitle());
    const auto status = m_currentIndex == 0 ? WhatsNewPage::statusLine(m_context, m_inputs.runningVersion) : std::nullopt;
    m_status->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());
    if (m_older) {
        m_older->setEnabled(m_currentIndex < m_manifest.size() - 1);
        m_newer->setEnabled(m_currentIndex > 0);
    }
    const QString content = m_currentIndex == 0 ? m_inputs.mainPageHTML
                                                : m_archiveCache.value(m_currentIndex, WhatsNewPage::loadingHTML());
    m_web->setPage(WhatsNewPage::pageHTML(m_inputs.themeCSS, content));
}

void WhatsNewView::navigate(int index)
{
    if (index < 0 || index >= m_manifest.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    refresh();
    if (index == 0 || m_archiveCache.contains(index) || !m_manifest.at(index).archiveURL)
        return;
    QPointer<WhatsNewView> self(this);
    QCoro::connect(WhatsNewPage::fetchArchivePage(m_inputs.http, *m_manifest.at(index).archiveURL), this,
                   [self, index](const std::optional<QString> &page) {
                       if (!self)
                           return;
                       // Kept even when the user has paged on; a failure stays failed.
                       self->m_archiveCache.insert(index, page.value_or(WhatsNewPage::archiveFailedHTML()));
                       self->refresh();
                   });
}

void WhatsNewView::openLink(const QUrl &url)
{
    m_inputs.state.setPendingLoadURL(url);
    accept();
}
