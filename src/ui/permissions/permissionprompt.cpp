/*
 * Lays a card with one question over a page and reports a single outcome. Constructing it is
 * enough to place, show and focus it. Allow and Don't Allow go through answer, the close button
 * and Escape through dismiss; both share m_answered, so the first outcome wins, and both finish in
 * leave, which gives up the focus and schedules the deletion. An event filter on the anchor keeps
 * the card in position meanwhile.
 */
#include "permissions/permissionprompt.h"

#include "platform/packageresources.h"
#include "theme/dialogpalette.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int promptWidth = 360;
constexpr int topMargin = 8;
constexpr int closeSymbolSize = 14;

// The shipped cross, drawn (not a character of the font, which may lack it).
QIcon closeSymbol()
{
    const auto path = PackageResources::forRunningApplication().path(QStringLiteral("icons/xmark"),
                                                                     QStringLiteral("svg"));
    // Without the shipped file the icon is empty; the button still has its tooltip and accessible
    // name.
    return path ? QIcon(*path) : QIcon();
}

} // namespace

// `anchor` must not be null. It is tracked by a QPointer apart from the parent, because the page
// view may go before its window does.
PermissionPrompt::PermissionPrompt(const QString &question, QWidget *anchor, const Choice &choice)
    // A child of the anchor's window, not of the page view: the view's native surface would
    // paint over a child of its own.
    : QFrame(anchor->window())
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("permissionPrompt"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Selecting by object name keeps the rules off other widgets, and the palette() roles take
    // their colours from the current theme.
    setStyleSheet(QStringLiteral(
        "#permissionPrompt { background: palette(window); border: 1px solid palette(mid); border-radius: 10px; }"
        "#permissionPrompt QLabel#permissionQuestion { font-weight: 600; }"
        "#permissionPrompt QToolButton { border: none; padding: 0 2px; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    if (!choice.whose.isEmpty()) {
        m_whose = new QLabel(tr("In %1").arg(choice.whose), this);
        m_whose->setObjectName(QStringLiteral("permissionWhose"));
        // Shown literally, so a name that contains markup is not rendered as rich text.
        m_whose->setTextFormat(Qt::PlainText);
        m_whose->setWordWrap(true);
        text->addWidget(m_whose);
    }
    m_question = new QLabel(question, this);
    m_question->setObjectName(QStringLiteral("permissionQuestion"));
    m_question->setWordWrap(true);
    text->addWidget(m_question);
    top->addLayout(text, 1);
    m_close = new QToolButton(this);
    m_close->setIconSize(QSize(closeSymbolSize, closeSymbolSize));
    tintCloseSymbol();
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    top->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(top);

    m_remember = new QCheckBox(tr("Remember for this site"), this);
    // Starts ticked where remembering is offered; otherwise the box is both unticked and hidden.
    m_remember->setChecked(choice.offerRemember);
    m_remember->setVisible(choice.offerRemember);
    column->addWidget(m_remember);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_deny = new QPushButton(choice.deny.isEmpty() ? tr("Don't Allow") : choice.deny, this);
    m_allow = new QPushButton(choice.allow.isEmpty() ? tr("Allow") : choice.allow, this);
    m_allow->setDefault(true);
    buttons->addWidget(m_deny);
    buttons->addWidget(m_allow);
    column->addLayout(buttons);

    // Evaluated as an argument, before answer() runs: once leave() has hidden the card,
    // isVisible() would be false and a ticked box would be lost.
    const auto remember = [this] { return m_remember->isVisible() && m_remember->isChecked(); };
    connect(m_allow, &QPushButton::clicked, this, [this, remember] { answer(true, remember()); });
    connect(m_deny, &QPushButton::clicked, this, [this, remember] { answer(false, remember()); });
    connect(m_close, &QToolButton::clicked, this, &PermissionPrompt::dismiss);

    anchor->installEventFilter(this);
    // Placed before it is shown, so it does not flash up elsewhere, then raised above its siblings
    // in the window, the page view among them.
    place();
    show();
    raise();
    m_allow->setFocus();
}

bool PermissionPrompt::eventFilter(QObject *watched, QEvent *event)
{
    // Move matters as well as Resize, since the page can shift within the window without changing
    // size. The event is only observed and still reaches the anchor.
    if (watched == m_anchor && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QFrame::eventFilter(watched, event);
}

void PermissionPrompt::changeEvent(QEvent *event)
{
    // The window theme changed while the card is up: the cross takes the new text colour.
    if (event->type() == QEvent::PaletteChange)
        tintCloseSymbol();
    QFrame::changeEvent(event);
}

void PermissionPrompt::tintCloseSymbol()
{
    // The colours are drawn into the icon, so it has to be rebuilt whenever the palette changes.
    m_close->setIcon(DialogPalette::tintedIcon(
        closeSymbol(), palette().color(QPalette::Active, QPalette::WindowText),
        palette().color(QPalette::Disabled, QPalette::WindowText), closeSymbolSize));
}

// Keys that a focused child button ignores travel up to the card, so Escape works from the buttons
// too. It is consumed here and goes no further up.
void PermissionPrompt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PermissionPrompt::place()
{
    if (!m_anchor)
        return;
    // Top centre of the page, just under whatever sits above it in the window.
    const int width = std::min(promptWidth, std::max(200, m_anchor->width() - 2 * topMargin));
    setFixedWidth(width);
    // The width is fixed first because the height of the wrapped labels depends on it.
    adjustSize();
    move(m_anchor->mapTo(parentWidget(), QPoint((m_anchor->width() - width) / 2, topMargin)));
}

void PermissionPrompt::answer(bool allowed, bool remember)
{
    if (m_answered)
        return;
    // Set before the signal, so that a slot which leads back into answer() or dismiss() cannot
    // cause a second outcome.
    m_answered = true;
    emit answered(allowed, remember);
    leave();
}

void PermissionPrompt::dismiss()
{
    if (m_answered)
        return;
    m_answered = true;
    emit dismissed();
    leave();
}

// Focus moves before hide(), as Qt would otherwise choose the next widget itself. It moves only if
// the card holds it, so a user typing elsewhere is not interrupted.
void PermissionPrompt::leave()
{
    // The user goes back to the page that asked.
    if (m_anchor && (hasFocus() || isAncestorOf(QApplication::focusWidget())))
        m_anchor->setFocus();
    hide();
    // Deferred because this runs inside a signal of one of the card's own buttons.
    deleteLater();
}
