/*
 * Builds a pane's header above the page's view and keeps it in step with what the pane's owner
 * sets: service, menu choices, progress and view. The pane carries out no request itself; clicks
 * on Reload and in the menu leave as signals. setService has to run before setChoices, because the
 * menu's tick is worked out from m_key while the menu is built.
 */
#include "compare/comparepane.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

ComparePane::ComparePane(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_name(new QLabel(this))
    , m_status(new QLabel(this))
    , m_reload(new QToolButton(this))
    , m_menuButton(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("comparePaneHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 3, 4, 3);
    m_icon->setFixedSize(16, 16);
    m_name->setObjectName(QStringLiteral("comparePaneName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_status->setObjectName(QStringLiteral("comparePaneStatus"));
    m_status->setEnabled(false); // the quieter colour of the palette
    // A long status is cut at the pane's edge rather than pushing the buttons out.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_reload->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_reload->setToolTip(tr("Reload"));
    m_reload->setAutoRaise(true);
    m_menuButton->setText(QStringLiteral("⋯"));
    m_menuButton->setToolTip(tr("Change the service or close the pane"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_icon);
    row->addWidget(m_name);
    row->addSpacing(6);
    // Only the status stretches, so it takes the width left over and the buttons stay at the right
    // edge.
    row->addWidget(m_status, 1);
    row->addWidget(m_reload);
    row->addWidget(m_menuButton);
    m_layout->addWidget(header);
    connect(m_reload, &QToolButton::clicked, this, &ComparePane::reloadRequested);
}

void ComparePane::setService(const QString &key, const QString &name, const QIcon &icon)
{
    m_key = key;
    m_name->setText(name);
    m_icon->setPixmap(icon.pixmap(16, 16));
}

void ComparePane::setChoices(const QList<Choice> &choices, bool canClose, bool canAdd)
{
    m_menu->clear();
    auto *group = new QActionGroup(m_menu);
    for (const Choice &choice : choices) {
        QAction *entry = m_menu->addAction(choice.name);
        entry->setCheckable(true);
        entry->setChecked(choice.key == m_key);
        group->addAction(entry);
        // The key is copied into the handler, as `choice` ends with the loop, while m_key is read
        // at the click: choosing the service already shown emits nothing.
        connect(entry, &QAction::triggered, this, [this, key = choice.key] {
            if (key != m_key)
                emit serviceChosen(key);
        });
    }
    m_menu->addSeparator();
    QAction *add = m_menu->addAction(tr("Add Pane"));
    add->setEnabled(canAdd);
    connect(add, &QAction::triggered, this, &ComparePane::addRequested);
    QAction *close = m_menu->addAction(tr("Close Pane"));
    close->setEnabled(canClose);
    connect(close, &QAction::triggered, this, &ComparePane::closeRequested);
}

void ComparePane::setProgress(PaneProgress progress, bool allFinished)
{
    m_progress = progress;
    // statusText reads m_progress, so the new value has to be stored first. With two of three
    // panes finished, those two end up with a blank label, and their mark appears once this is
    // called again with allFinished true.
    m_status->setText(statusText());
    m_status->setToolTip(progress == PaneProgress::noComposer
                             ? tr("No message field was found on this page: the text is on the clipboard, "
                                  "to paste it where it belongs.")
                             : QString());
    // The quiet mark: once every answer is in, each pane that answered says so.
    if (progress == PaneProgress::finished && !allFinished)
        m_status->clear();
}

// Depends on m_progress alone, so a finished pane gives its mark here even while setProgress keeps
// the label blank.
QString ComparePane::statusText() const
{
    switch (m_progress) {
    case PaneProgress::idle: return {};
    case PaneProgress::typing: return tr("Sending…");
    case PaneProgress::waiting:
    case PaneProgress::busy: return tr("Answering…");
    case PaneProgress::finished: return tr("✓ Answered");
    case PaneProgress::noComposer: return tr("No message field found · text copied");
    }
    return {};
}

void ComparePane::setView(QWebEngineView *view)
{
    if (m_view == view)
        return;
    // This only takes the old view out of the layout; it stays a child of the pane until it is
    // given another parent.
    if (m_view)
        m_layout->removeWidget(m_view);
    m_view = view;
    if (view) {
        // The layout makes the view a child of this pane, so a view meant to outlive the pane has
        // to be moved elsewhere before the pane is deleted.
        m_layout->addWidget(view, 1);
        view->show();
    }
}
