/*
 * Shows the download list as a pop-up of rows and passes their buttons' clicks to the coordinator.
 * A change in the number of entries makes DownloadsListView build all rows anew, while a change of
 * data only refreshes the rows it touches. For that, m_rows must stay in the model's order. A row
 * keeps just its entry's id and looks the entry up at each refresh.
 */
#include "downloads/downloadslistview.h"

#include "downloads/downloadcoordinator.h"
#include "downloads/downloadlistmodel.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using State = DownloadItem::State;

// The pop-up's fixed width; the room for a file name and the pop-up's position are worked out from
// it too.
constexpr int listWidth = 380;
constexpr int listMaxHeight = 420;

} // namespace

DownloadRow::DownloadRow(int id, DownloadCoordinator &downloads, std::function<QWebEnginePage *()> retryPage,
                         QWidget *parent)
    : QFrame(parent)
    , m_id(id)
    , m_downloads(downloads)
{
    setObjectName(QStringLiteral("downloadRow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(3);
    m_name = new QLabel(this);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_name);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    layout->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    // Makes one button, with this row as parent and as context of the connection, so a click
    // cannot reach a row that is gone. The order of the calls below is the order on screen.
    const auto add = [&](const QString &text, std::function<void()> run) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(run));
        buttons->addWidget(button);
        m_commands << button;
    };
    add(tr("Open"), [this] { m_downloads.open(m_id); });
    add(tr("Show in Folder"), [this] { m_downloads.showInFolder(m_id); });
    add(tr("Cancel"), [this] { m_downloads.cancel(m_id); });
    // The page is asked for at the click, not when the row is built, so it is the one that applies
    // then. The coordinator ignores a null page.
    add(tr("Retry"), [this, retryPage = std::move(retryPage)] { m_downloads.retry(m_id, retryPage()); });
    layout->addLayout(buttons);
    // Must come after the buttons are added, since refresh() uses the result of command() without
    // a null check.
    refresh();
}

// Finds a button by its shown, translated text, so callers have to pass the same tr() string it
// was made with. An unknown text gives null.
QPushButton *DownloadRow::command(const QString &text) const
{
    for (QPushButton *button : m_commands) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Brings the row in line with its entry. If the entry has left the list, the row keeps what it
// shows until it is rebuilt.
void DownloadRow::refresh()
{
    const DownloadItem *item = m_downloads.list().item(m_id);
    if (!item)
        return;
    // Cut in the middle to 340 pixels, so the start of the name and its extension stay readable;
    // the tooltip has the full path.
    const QString elided = m_name->fontMetrics().elidedText(item->fileName, Qt::ElideMiddle, listWidth - 40);
    m_name->setText(elided);
    m_name->setToolTip(item->path());
    // One list for every account: a further account's download says whose it is.
    const QString status = DownloadListModel::statusText(*item);
    m_status->setText(item->account.isEmpty() ? status : tr("%1 · %2").arg(item->account, status));
    const bool running = item->state == State::running;
    m_progress->setVisible(running);
    // A fraction of 0.376 becomes 376 of 1000. An unknown size sets the range 0 to 0, which Qt
    // draws as a busy bar.
    if (const auto fraction = item->fraction()) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(int(*fraction * 1000));
    } else {
        m_progress->setRange(0, 0);
    }
    command(tr("Open"))->setVisible(item->state == State::finished);
    command(tr("Show in Folder"))->setVisible(item->state == State::finished);
    command(tr("Cancel"))->setVisible(running);
    // An entry without an address has nothing to download again, so it gets no Retry even when it
    // failed.
    command(tr("Retry"))
        ->setVisible((item->state == State::failed || item->state == State::cancelled)
                     && !item->url.isEmpty());
}

// Qt::Popup makes the window close at a click outside it.
DownloadsListView::DownloadsListView(DownloadCoordinator &downloads,
                                     std::function<QWebEnginePage *()> retryPage, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_downloads(downloads)
    , m_list(downloads.list())
    , m_retryPage(std::move(retryPage))
{
    setObjectName(QStringLiteral("downloadsList"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(listWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    auto *title = new QLabel(tr("Downloads"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(title);
    m_place = new QLabel(this);
    m_place->setContentsMargins(10, 0, 10, 4);
    m_place->setEnabled(false); // the quieter colour of secondary text
    layout->addWidget(m_place);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    m_rowLayout = new QVBoxLayout(content);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    // The stretch stays last and takes the spare height, so a few rows sit at the top instead of
    // spreading out.
    m_rowLayout->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll);

    connect(&m_list, &QAbstractItemModel::rowsInserted, this, &DownloadsListView::rebuild);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, &DownloadsListView::rebuild);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &DownloadsListView::rebuild);
    // One signal can cover a range of rows, of which both ends are included.
    connect(
        &m_list, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &first, const QModelIndex &last) { refreshRows(first.row(), last.row()); });
    rebuild();
}

// Throws all rows away and makes new ones from the model, then asks for the download folder again,
// as that may have changed.
void DownloadsListView::rebuild()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    const QList<DownloadItem> &items = m_list.items();
    for (int row = 0; row < items.size(); ++row) {
        auto *widget = new DownloadRow(items.at(row).id, m_downloads, m_retryPage,
                                       m_rowLayout->parentWidget());
        // Inserting at the row's own index keeps the stretch behind the rows: after three rows it
        // is at index 3.
        m_rowLayout->insertWidget(row, widget);
        m_rows << widget;
    }
    const QString folder = QDir::toNativeSeparators(m_downloads.folder());
    m_place->setText(tr("Saved in %1").arg(folder));
    // While hidden the size does not matter, as popUpBelow() sets it before showing.
    if (isVisible())
        adjustSize();
}

void DownloadsListView::refreshRows(int first, int last)
{
    // Clamped at both ends, so a range that starts at -1 or goes past the rows built so far
    // touches no missing row.
    for (int row = std::max(first, 0); row <= last && row < m_rows.size(); ++row)
        m_rows.at(row)->refresh();
}

void DownloadsListView::popUpBelow(QWidget *anchor)
{
    const int rowsHeight = m_rowLayout->parentWidget()->sizeHint().height();
    // Rows of 200 pixels give a height of 264; rows of 600 stop at 420 and the rest is scrolled.
    resize(listWidth, std::min(listMaxHeight, rowsHeight + 64));
    // Lines up the right edges: below a 32 pixel wide button the list starts 348 pixels to its
    // left. If that passes the left edge of the screen's usable area, the list is moved back to
    // it.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - listWidth, anchor->height() + 4));
    if (const QScreen *screen = anchor->screen())
        at.setX(std::max(at.x(), screen->availableGeometry().left()));
    move(at);
    show();
}
