/*
 * Carries out the commands that act on the shown page, and builds the page's context menu. The
 * constructor makes the helpers first and then ties each window action to its handler, so toolbar,
 * menus and keys all end in the same code. Dialogs here are mostly opened without blocking: their
 * results arrive later through signals, which is why the view is held in a QPointer and checked
 * again when an answer comes. Saving and printing start in the engine and also report back by
 * signal, so the listeners are connected before the work is started.
 */
#include "app/pagetools.h"

#include "app/mainwindowcontroller.h"
#include "app/toolbarview.h"
#include "app/windowactions.h"
#include "browser/findbar.h"
#include "browser/linkdestination.h"
#include "browser/zoomcontroller.h"
#include "downloads/downloadcoordinator.h"
#include "downloads/downloadname.h"
#include "downloads/downloadsbutton.h"
#include "downloads/downloadslistview.h"
#include "spelling/spellchecking.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Suggests a file name from the page title: an empty title gives "Page.pdf", and any other is
// passed through safeFileName before the suffix is added.
QString pdfNameFor(const QString &title)
{
    return DownloadName::safeFileName(title.isEmpty() ? QStringLiteral("Page") : title)
           + QStringLiteral(".pdf");
}

} // namespace

PageTools::PageTools(Inputs inputs, QObject *parent)
    : QObject(parent)
    , in(std::move(inputs))
    , m_zoomStore(in.zoomFile)
{
    m_findBar = new FindBar(in.browser, in.resources);
    m_zoom = new ZoomController(in.browser, m_zoomStore, this);

    // The button is given the showDownloads action, the same one connectCommands() ties to the
    // list, which then opens below this button.
    m_downloadsButton = new DownloadsButton(in.downloads.list(), *in.actions.showDownloads(), &in.toolbar);
    // Before the menu button, the toolbar's last item.
    m_downloadsButtonAction = in.toolbar.insertWidget(in.toolbar.actions().constLast(), m_downloadsButton);
    // The signal connected next tells only of later changes, so the state at the start is set by
    // hand. Visibility is set on the action because a widget inserted in a toolbar is shown and
    // hidden through the action that insertWidget returned.
    m_downloadsButtonAction->setVisible(m_downloadsButton->isWanted());
    connect(m_downloadsButton, &DownloadsButton::wantedChanged, m_downloadsButtonAction,
            &QAction::setVisible);

    // With this policy the view emits customContextMenuRequested instead of showing a menu of its
    // own; without it showContextMenu() would not be called.
    in.browser.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&in.browser, &QWidget::customContextMenuRequested, this, &PageTools::showContextMenu);

    connectCommands();
}

PageTools::~PageTools() = default;

// Makes the list at the first call and returns the same one afterwards. It is a child of the
// window, which deletes it. The page is looked up through a function at each use rather than
// stored, and the function gives null once the view is gone.
DownloadsListView &PageTools::downloadsList() const
{
    if (!m_downloadsList)
        m_downloadsList = new DownloadsListView(
            in.downloads,
            [view = QPointer<QWebEngineView>(&in.browser)] { return view ? view->page() : nullptr; },
            &in.window);
    return *m_downloadsList;
}

// Asks the action, not the widget, so the answer does not depend on whether the window itself is
// on screen.
bool PageTools::isDownloadsButtonShown() const
{
    return m_downloadsButtonAction->isVisible();
}

void PageTools::connectCommands()
{
    const WindowActions &actions = in.actions;
    // With this object as the context, the connections end when it is destroyed, though the
    // actions belong to others and may live longer.
    const auto run = [this](QAction *action, auto command) {
        connect(action, &QAction::triggered, this, std::move(command));
    };
    run(actions.savePageAsPdf(), [this] { savePageAsPdf(); });
    run(actions.print(), [this] { print(); });
    run(actions.quit(), [this] {
        if (confirmQuit())
            QCoreApplication::quit();
    });
    // Each editing command is given twice, for the page and for a text field; editCommand() picks
    // one when the action is triggered. The field lambdas capture nothing, as they have to convert
    // to a plain function pointer.
    run(actions.undo(), [this] { editCommand(QWebEnginePage::Undo, [](QLineEdit *f) { f->undo(); }); });
    run(actions.redo(), [this] { editCommand(QWebEnginePage::Redo, [](QLineEdit *f) { f->redo(); }); });
    run(actions.cut(), [this] { editCommand(QWebEnginePage::Cut, [](QLineEdit *f) { f->cut(); }); });
    run(actions.copy(), [this] { editCommand(QWebEnginePage::Copy, [](QLineEdit *f) { f->copy(); }); });
    run(actions.paste(), [this] { editCommand(QWebEnginePage::Paste, [](QLineEdit *f) { f->paste(); }); });
    run(actions.selectAll(),
        [this] { editCommand(QWebEnginePage::SelectAll, [](QLineEdit *f) { f->selectAll(); }); });
    run(actions.showDownloads(), [this] { downloadsList().popUpBelow(m_downloadsButton); });
    run(actions.find(), [this] { m_findBar->open(); });
    run(actions.zoomIn(), [this] { m_zoom->zoomIn(); });
    run(actions.zoomOut(), [this] { m_zoom->zoomOut(); });
    run(actions.actualSize(), [this] { m_zoom->resetZoom(); });
    run(actions.fullScreen(), [this] { toggleFullScreen(); });
    run(actions.addressMode(), [this] { in.controller.toggleURLMode(); });
}

void PageTools::toggleFullScreen()
{
    // Only the full-screen flag changes: a maximised window comes back maximised.
    in.window.setWindowState(in.window.windowState() ^ Qt::WindowFullScreen);
}

// Returns true at once when no download is running. Otherwise it blocks on the question, and only
// a click on Quit gives true: Escape or closing the box counts as Cancel.
bool PageTools::confirmQuit()
{
    // A running download would end as a broken file.
    if (!in.downloads.hasRunningDownloads())
        return true;
    QMessageBox box(QMessageBox::Warning, QString(), tr("A download is still running. Quit anyway?"),
                    QMessageBox::NoButton, &in.window);
    box.setObjectName(QStringLiteral("quitWithDownloadQuestion"));
    QPushButton *quit = box.addButton(tr("Quit"), QMessageBox::DestructiveRole);
    // Cancel is the default, so pressing Enter out of habit does not end the download.
    box.setDefaultButton(box.addButton(tr("Cancel"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == quit;
}

// focusWidget() of the window remembers its last focused child even while a menu or another window
// has the keyboard, so a command picked from a menu still finds its field. pageAction is a
// QWebEnginePage::WebAction passed as an int and cast back here.
void PageTools::editCommand(int pageAction, void (*fieldCommand)(QLineEdit *))
{
    // The command goes where the keyboard was last: a text field of the window, or the page.
    if (auto *field = qobject_cast<QLineEdit *>(in.window.focusWidget()))
        fieldCommand(field);
    else
        in.browser.page()->triggerAction(QWebEnginePage::WebAction(pageAction));
}

void PageTools::savePageAsPdf()
{
    auto *dialog = new QFileDialog(&in.window, tr("Save Page as PDF"), in.downloads.folder());
    dialog->setObjectName(QStringLiteral("savePdfDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // A name typed without a suffix gets one: "report" becomes "report.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(pdfNameFor(in.browser.title()));
    QPointer<QWebEngineView> view(&in.browser);
    connect(dialog, &QFileDialog::fileSelected, this, [this, view](const QString &path) {
        if (!view)
            return;
        QWebEnginePage *page = view->page();
        // The page tells every save's end through one signal, in whichever order the saves
        // end (one asked for while another is written fails at once): this save listens
        // until the signal names its own file.
        auto *pending = new QObject(this);
        // If the page goes before its save ends, no signal will come any more; the listener is
        // then removed with the page instead of staying until this object is destroyed.
        connect(page, &QObject::destroyed, pending, &QObject::deleteLater);
        connect(page, &QWebEnginePage::pdfPrintingFinished, pending,
                [this, path, pending](const QString &written, bool success) {
                    if (written != path)
                        return;
                    // Deleting the listener ends its connection. This comes before the message
                    // box, whose event loop could otherwise deliver a later signal for the same
                    // path here again.
                    delete pending;
                    if (!success)
                        QMessageBox::warning(&in.window, tr("Could Not Save the Page"),
                                             tr("The page could not be saved as %1.").arg(path));
                });
        // Started only after the connection is made, so that a save failing at once is still
        // heard.
        page->printToPdf(path);
    });
    dialog->open();
}

void PageTools::print()
{
    // Shared because the dialog takes only a bare pointer: the copy in the accepted handler keeps
    // the printer while the dialog is open, and the copy in the printFinished handler keeps it
    // after that.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(printer.get(), &in.window);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWebEngineView> view(&in.browser);
    connect(dialog, &QDialog::accepted, this, [this, view, printer] {
        if (!view)
            return;
        // The printer has to live until the engine has finished with it.
        connect(
            view, &QWebEngineView::printFinished, this,
            [this, printer](bool success) {
                if (!success)
                    QMessageBox::warning(&in.window, tr("Could Not Print"),
                                         tr("The page could not be printed."));
            },
            Qt::SingleShotConnection);
        view->print(printer.get());
    });
    dialog->open();
}

// The entries are the page's own actions, shared by every menu made for it. Removing one takes it
// out of this menu without deleting it, and a new text stays on the action for later menus as
// well.
void PageTools::nameEngineEntries(QMenu &menu, QWebEnginePage &page)
{
    // The window has no tabs and opens no windows of its own: those entries go.
    for (const auto action : {QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewWindow,
                              QWebEnginePage::OpenLinkInNewBackgroundTab})
        menu.removeAction(page.action(action));
    // The rest are named as the window's own entries are.
    static const std::pair<QWebEnginePage::WebAction, const char *> names[] = {
        {QWebEnginePage::OpenLinkInThisWindow, QT_TR_NOOP("Open Link")},
        {QWebEnginePage::CopyLinkToClipboard, QT_TR_NOOP("Copy Link Address")},
        {QWebEnginePage::DownloadLinkToDisk, QT_TR_NOOP("Download Linked File")},
        {QWebEnginePage::CopyImageToClipboard, QT_TR_NOOP("Copy Image")},
        {QWebEnginePage::CopyImageUrlToClipboard, QT_TR_NOOP("Copy Image Address")},
        {QWebEnginePage::CopyMediaUrlToClipboard, QT_TR_NOOP("Copy Media Address")},
        {QWebEnginePage::DownloadMediaToDisk, QT_TR_NOOP("Save Media")},
        {QWebEnginePage::ToggleMediaControls, QT_TR_NOOP("Show Controls")},
        {QWebEnginePage::ToggleMediaLoop, QT_TR_NOOP("Loop")},
        {QWebEnginePage::ToggleMediaPlayPause, QT_TR_NOOP("Play or Pause")},
        {QWebEnginePage::ToggleMediaMute, QT_TR_NOOP("Mute")},
        {QWebEnginePage::PasteAndMatchStyle, QT_TR_NOOP("Paste and Match Style")},
        {QWebEnginePage::SelectAll, QT_TR_NOOP("Select All")},
        {QWebEnginePage::SavePage, QT_TR_NOOP("Save Page")},
        {QWebEnginePage::ViewSource, QT_TR_NOOP("View Page Source")},
        {QWebEnginePage::ExitFullScreen, QT_TR_NOOP("Exit Full Screen")},
        {QWebEnginePage::InspectElement, QT_TR_NOOP("Inspect")},
    };
    // The table holds untranslated text, and tr() looks it up each time a menu is made.
    for (const auto &[action, name] : names)
        page.action(action)->setText(tr(name));
}

void PageTools::useWindowCommands(QMenu &menu, QWebEnginePage &page) const
{
    // The page's own history entries are the window's commands: the same keys, the same
    // enabled state as the toolbar, the same way to the page shown.
    const std::pair<QWebEnginePage::WebAction, QAction *> commands[] = {
        {QWebEnginePage::Back, in.actions.back()},
        {QWebEnginePage::Forward, in.actions.forward()},
        {QWebEnginePage::Reload, in.actions.reload()},
        {QWebEnginePage::Stop, in.actions.stop()},
    };
    for (const auto &[engineAction, own] : commands) {
        QAction *engine = page.action(engineAction);
        // Only what the engine chose to list is replaced; a command it left out is not added.
        if (!menu.actions().contains(engine))
            continue;
        // Inserted before the engine's entry is removed, because that entry marks the place.
        menu.insertAction(engine, own);
        menu.removeAction(engine);
    }
}

void PageTools::showContextMenu(const QPoint &position)
{
    QWebEngineView &view = in.browser;
    QMenu *menu = view.createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("pageContextMenu"));
    const QWebEngineContextMenuRequest *request = view.lastContextMenuRequest();
    QWebEnginePage *page = view.page();
    // Null for an empty menu, in which case insertAction() appends.
    QAction *first = menu->actions().value(0);
    if (request && LinkDestination::opensInDesktopBrowser(request->linkUrl())) {
        // Copied now, since the entry is triggered later, when the view's last request may be
        // another one.
        const QUrl link = request->linkUrl();
        auto *open = new QAction(tr("Open Link in Browser"), menu);
        connect(open, &QAction::triggered, this, [link] { QDesktopServices::openUrl(link); });
        menu->insertAction(first, open);
    }
    // Runs after the link entry is inserted: it may remove the very entry used as the anchor, and
    // an anchor no longer in the menu would send the new entry to the end.
    nameEngineEntries(*menu, *page);
    useWindowCommands(*menu, *page);
    if (QAction *engineSave = page->action(QWebEnginePage::DownloadImageToDisk);
        menu->actions().contains(engineSave)) {
        // "Save Image As…" asks where; the engine's own entry would save without asking.
        const QUrl image = request->mediaUrl();
        auto *saveAs = new QAction(tr("Save Image As…"), menu);
        connect(saveAs, &QAction::triggered, this, [this, image] { saveImageAs(image); });
        menu->insertAction(engineSave, saveAs);
        menu->removeAction(engineSave);
    }
    if (request && in.spelling)
        in.spelling->extendContextMenu(*menu, *request, page->profile());
    // Page inspection is always offered; the engine lists it only once the tools are open.
    if (QAction *inspect = page->action(QWebEnginePage::InspectElement); !menu->actions().contains(inspect)) {
        menu->addSeparator();
        menu->addAction(inspect);
    }
    // popup() returns at once and the menu deletes itself on closing. The position comes in the
    // view's coordinates, while popup() expects those of the screen.
    menu->popup(view.mapToGlobal(position));
}

void PageTools::saveImageAs(const QUrl &image)
{
    auto *dialog = new QFileDialog(&in.window, tr("Save Image As"), in.downloads.folder());
    dialog->setObjectName(QStringLiteral("saveImageDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // An address whose path ends in "/img/cat.png" hands "cat.png" to safeFileName.
    dialog->selectFile(DownloadName::safeFileName(image.fileName()));
    QPointer<QWebEngineView> view(&in.browser);
    connect(dialog, &QFileDialog::fileSelected, this, [this, view, image](const QString &path) {
        if (!view)
            return;
        // The chosen path is given to the coordinator before the page is asked for the download,
        // which itself is passed only the last part of that path.
        in.downloads.saveNextAs(image, path);
        view->page()->download(image, QFileInfo(path).fileName());
    });
    dialog->open();
}
