/*
 * Lays a small search bar over a web view and drives the page's text search from it. Typing, the
 * arrow buttons and Return all go through search(), whose result comes back later and sets the
 * count and the field's "noMatch" colour. An event filter on both the view and the field keeps the
 * bar in its corner and handles the keys.
 */
#include "browser/findbar.h"

#include "theme/symbolicon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

constexpr int margin = 8;

} // namespace

FindBar::FindBar(QWebEngineView &view, const PackageResources &resources)
    : QFrame(&view)
    , m_view(view)
{
    // The style sheet's selectors match on this name, so the two must change together.
    setObjectName(QStringLiteral("findBar"));
    setAttribute(Qt::WA_StyledBackground);
    // The window theme's colours, so the bar is light or dark with the window.
    setStyleSheet(QStringLiteral("#findBar { background: palette(window); border: 1px solid palette(mid);"
                                 " border-radius: 8px; }"
                                 "#findBar QLineEdit[noMatch=\"true\"] { background: rgba(229,57,53,60); }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(4);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(tr("Find in page"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(200);
    m_field->installEventFilter(this);
    layout->addWidget(m_field);
    m_count = new QLabel(this);
    m_count->setMinimumWidth(70);
    m_count->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_count);
    const auto addButton = [&](const char *symbol, const char *help) {
        auto *button = new QToolButton(this);
        button->setIcon(symbolIcon(resources, QString::fromLatin1(symbol)));
        button->setToolTip(QString::fromLatin1(help));
        button->setAutoRaise(true);
        layout->addWidget(button);
        return button;
    };
    connect(addButton("chevron.up", "Previous"), &QToolButton::clicked, this, [this] { search(true); });
    connect(addButton("chevron.down", "Next"), &QToolButton::clicked, this, [this] { search(false); });
    connect(addButton("xmark", "Close"), &QToolButton::clicked, this, &FindBar::close);
    connect(m_field, &QLineEdit::textEdited, this, [this] { search(false); });
    // The bar is the view's child but in no layout of it, so it has to watch the view's resizing
    // itself.
    view.installEventFilter(this);
    hide();
}

void FindBar::open()
{
    // Placed on each opening, because resizes are ignored while the bar is hidden.
    place();
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    if (!m_field->text().isEmpty())
        search(false);
}

// Leaves the text in the field, so the next open() can select it and search for it again.
void FindBar::close()
{
    hide();
    m_count->clear();
    // An empty search takes the highlights away.
    m_view.page()->findText(QString());
    m_view.setFocus(Qt::OtherFocusReason);
}

// Repeating a search for the same text moves on to the next match, or to the previous one when
// `backward` is set.
void FindBar::search(bool backward)
{
    const QString text = m_field->text();
    if (text.isEmpty()) {
        m_view.page()->findText(QString());
        m_count->clear();
        m_field->setProperty("noMatch", false);
        // A style sheet rule on a property takes effect only when the widget is polished again.
        m_field->style()->polish(m_field);
        return;
    }
    // The result comes asynchronously, perhaps after the bar is gone; the guarded pointer is then
    // null.
    QPointer<FindBar> self(this);
    m_view.page()->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags(),
                            [self, text](const QWebEngineFindTextResult &result) {
                                // A result for text no longer in the field is stale.
                                if (self && self->m_field->text() == text)
                                    self->showResult(result);
                            });
}

void FindBar::showResult(const QWebEngineFindTextResult &result)
{
    const bool none = result.numberOfMatches() == 0;
    m_count->setText(none ? tr("No matches")
                          : tr("%1 of %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
    // Polishes only when the state flips, not on each result. A property not set yet reads as
    // false, that is, as matching.
    if (m_field->property("noMatch").toBool() != none) {
        m_field->setProperty("noMatch", none);
        m_field->style()->polish(m_field);
    }
}

void FindBar::place()
{
    adjustSize();
    // In a view 1000 wide, a bar of 400 goes to x = 1000 - 400 - 8 = 592.
    move(m_view.width() - width() - margin, margin);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            // True keeps the key from the line edit; the resize above is only observed and still
            // reaches the view.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
