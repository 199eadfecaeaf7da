/*
 * Offers the engine's screens and windows in two tabs and sends back the row chosen. Share, Cancel
 * and a double click all end in done, which answers the request; the destructor cancels it if done
 * never ran. m_answered links the two, so the engine gets one answer.
 */
#include "permissions/screenpicker.h"

#include "browser/navigation.h"

#include <QAbstractListModel>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

ScreenPicker::ScreenPicker(QWebEngineDesktopMediaRequest request, const QUrl &page, QWidget *parent)
    : QDialog(parent)
    , m_request(std::move(request))
{
    setObjectName(QStringLiteral("screenPicker"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Share Your Screen"));
    auto *column = new QVBoxLayout(this);
    auto *question = new QLabel(
        tr("%1 wants to see the contents of your screen. Choose what to share:").arg(originOf(page)), this);
    question->setObjectName(QStringLiteral("question"));
    question->setWordWrap(true);
    column->addWidget(question);
    m_tabs = new QTabWidget(this);
    m_screens = listOf(m_request.screensModel());
    m_windows = listOf(m_request.windowsModel());
    m_tabs->addTab(m_screens, tr("Entire Screen"));
    m_tabs->addTab(m_windows, tr("Window"));
    // Connected after the tabs are added: adding the first one emits currentChanged, and
    // updateShare needs m_share, which is created further down.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ScreenPicker::updateShare);
    column->addWidget(m_tabs);
    auto *buttons = new QDialogButtonBox(this);
    m_share = buttons->addButton(tr("Share"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(480, 360);
    updateShare();
}

ScreenPicker::~ScreenPicker()
{
    if (!m_answered)
        m_request.cancel(); // gone unanswered: the page's capture is refused, never left waiting
}

QListView *ScreenPicker::listOf(QAbstractItemModel *model)
{
    auto *list = new QListView(this);
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Preselects the first row so that Share can be used at once; an empty model leaves no current
    // index, which disables it.
    if (model && model->rowCount() > 0)
        list->setCurrentIndex(model->index(0, 0));
    // setModel installs a new selection model, so this must come after it. Connecting after the
    // preselection also keeps updateShare from running before m_share exists.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &ScreenPicker::updateShare);
    connect(list, &QListView::doubleClicked, this, &QDialog::accept);
    return list;
}

QListView *ScreenPicker::shownList() const
{
    return m_tabs->currentWidget() == m_windows ? m_windows : m_screens;
}

void ScreenPicker::updateShare()
{
    m_share->setEnabled(shownList()->currentIndex().isValid());
}

void ScreenPicker::done(int result)
{
    if (!m_answered) {
        // Set before the signal and the engine calls, so nothing they trigger can answer a second
        // time.
        m_answered = true;
        const QModelIndex chosen = shownList()->currentIndex();
        if (result == QDialog::Accepted && chosen.isValid()) {
            // Said first: the engine may ask for the permission while it takes the choice.
            emit shared();
            if (shownList() == m_windows)
                m_request.selectWindow(chosen);
            else
                m_request.selectScreen(chosen);
        } else {
            // Also taken when the dialog is accepted with no valid row, which counts as a refusal.
            m_request.cancel();
        }
    }
    QDialog::done(result);
}
