/*
 * Lets the user search saved conversations, preview one and open, copy, export or delete it. A
 * change of the filters or the library leads to search(), which fills m_hits; showHits() turns
 * these into list rows, and the current row leads to choose(), which sets the buttons and the
 * preview. m_hits and the rows share their indexes, so the two must be filled together.
 * m_shownPath remembers the previewed file across searches. Pages for the preview and for PDF
 * export go through files in a scratch folder.
 */
#include "library/libraryview.h"

#include "browser/htmlview.h"
#include "library/conversationlibrary.h"
#include "library/markdownhtml.h"
#include "platform/atomicfile.h"
#include "platform/filemanager.h"
#include "theme/dialogframe.h"
#include "theme/dialogpalette.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace {

// Typing settles for this long before the search runs.
constexpr int searchDelayMs = 120;
// The same for all hits, whatever the length of their text, as it is set as each item's size hint.
constexpr int rowHeight = 76;
// Counted in characters of the cleaned text, before escaping, with the match marks included.
constexpr int snippetLength = 160;

// The labels are only marked for translation here and pass through tr() in makeFilters(), so the
// context has to stay the class name. The period is kept as an int in the combo box and cast back
// in search().
const std::pair<const char *, LibraryPeriod> periods[] = {
    {QT_TRANSLATE_NOOP("LibraryView", "Any Time"), LibraryPeriod::anyTime},
    {QT_TRANSLATE_NOOP("LibraryView", "Past Day"), LibraryPeriod::pastDay},
    {QT_TRANSLATE_NOOP("LibraryView", "Past Week"), LibraryPeriod::pastWeek},
    {QT_TRANSLATE_NOOP("LibraryView", "Past Month"), LibraryPeriod::pastMonth},
    {QT_TRANSLATE_NOOP("LibraryView", "Past Year"), LibraryPeriod::pastYear},
};

// The snippet as rich text: the Markdown's own marks (emphasis, heading and quote signs,
// code ticks) left out, escaped, with the matched words marked.
QString markedSnippet(const QString &snippet, const QString &markStyle)
{
    // Heading, quote, dash and table signs go only when they stand alone between spaces, so the
    // dash in "well-known" stays; asterisks, ticks and double tildes go anywhere. "## Plan -
    // **fast** path" ends up as "Plan fast path" once the spaces are collapsed.
    static const QRegularExpression markup(
        QStringLiteral("(?:^|(?<=\\s))(?:#{1,6}|>|-|\\|)(?=\\s)|\\*\\*?|`+|~~"));
    QString plain = snippet;
    plain.remove(markup);
    plain = plain.simplified();
    // Shortened before escaping, so the cut cannot fall inside an entity such as &amp;. Of 200
    // characters 160 are kept, followed by an ellipsis.
    QString text = plain.left(snippetLength);
    if (text.size() < plain.size())
        text += QChar(0x2026);
    // Escaping comes before the match marks are replaced; the other way round the span tags would
    // be escaped as well and show up as text.
    QString html = text.toHtmlEscaped();
    html.replace(LibraryHit::matchStart, QStringLiteral("<span style=\"%1\">").arg(markStyle));
    html.replace(LibraryHit::matchEnd, QStringLiteral("</span>"));
    // A mark cut off by the shortening is closed.
    if (html.count(QStringLiteral("<span")) > html.count(QStringLiteral("</span>")))
        html += QStringLiteral("</span>");
    return html;
}

} // namespace

LibraryView::LibraryView(Inputs inputs, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , in(std::move(inputs))
{
    setObjectName(QStringLiteral("libraryView"));
    setWindowTitle(tr("Library"));
    resize(980, 640);
    DialogFrame frame(this, in.colors);
    frame.fill(DialogFrame::Fill::cards);
    DialogPalette::applyTextColours(this, in.colors);

    DialogFrame::HeaderLook look;
    look.fill = DialogFrame::Fill::backgrounds;
    look.titlePointSize = 13;
    look.margins = QMargins(20, 10, 20, 10);
    DialogFrame::Header header = frame.addHeader(look);
    header.title->setText(tr("Library"));
    // The builder functions create the widgets that the connections below use, so those
    // connections have to come after them.
    header.row->addWidget(makeFilters(), 3);
    frame.addBody(makeBody(), 1);
    makeButtons(frame);

    m_searchSoon.setSingleShot(true);
    m_searchSoon.setInterval(searchDelayMs);
    connect(&m_searchSoon, &QTimer::timeout, this, &LibraryView::search);
    // Each edit starts the delay anew, so keys pressed 50 ms apart lead to one search after the
    // last of them.
    connect(m_search, &QLineEdit::textChanged, &m_searchSoon, qOverload<>(&QTimer::start));
    // activated comes only from the user's choice, so refilling the box in fillServices() does not
    // set off a search.
    connect(m_service, &QComboBox::activated, this, &LibraryView::search);
    connect(m_period, &QComboBox::activated, this, &LibraryView::search);
    connect(m_results, &QListWidget::currentRowChanged, this, &LibraryView::choose);
    // The services are filled first, because search() reads the chosen one from the box.
    connect(&in.library, &ConversationLibrary::changed, this, [this] {
        fillServices();
        search();
    });
    // Emptying the preview also ends in loadFinished; choose() clears m_shownPath before that, so
    // no signal goes out for it.
    connect(m_preview, &QWebEngineView::loadFinished, this, [this](bool) {
        if (!m_shownPath.isEmpty())
            emit previewShown(m_shownPath);
    });
}

QWidget *LibraryView::makeFilters()
{
    auto *filters = new QWidget(this);
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(filters);
    m_search->setObjectName(QStringLiteral("librarySearch"));
    m_search->setPlaceholderText(tr("Search saved conversations"));
    m_search->setClearButtonEnabled(true);
    row->addWidget(m_search, 1);
    m_service = new QComboBox(filters);
    m_service->setObjectName(QStringLiteral("libraryService"));
    row->addWidget(m_service);
    m_period = new QComboBox(filters);
    m_period->setObjectName(QStringLiteral("libraryPeriod"));
    for (const auto &[label, period] : periods)
        m_period->addItem(tr(label), int(period));
    row->addWidget(m_period);
    return filters;
}

QWidget *LibraryView::makeBody()
{
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    m_results = new QListWidget(splitter);
    m_results->setObjectName(QStringLiteral("libraryResults"));
    m_results->setFrameShape(QFrame::NoFrame);
    // The colours are worked into the style sheet once, so this window keeps those it was opened
    // with.
    m_results->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; } QListWidget::item { border-bottom: 1px solid %2; }"
                       "QListWidget::item:selected { background: %3; }")
            .arg(DialogPalette::css(in.colors.background1, 0.35),
                 DialogPalette::css(in.colors.textMuted, 0.25),
                 DialogPalette::css(in.colors.buttonPrimary, 0.45)));
    m_results->setMinimumWidth(300);
    m_preview = new HtmlView(LinkDestination::Policy::notificationBody, in.openOriginal, splitter);
    m_preview->setObjectName(QStringLiteral("libraryPreview"));
    // The preview shows our own rendering of a file; nothing in it runs.
    m_preview->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    splitter->addWidget(m_results);
    splitter->addWidget(m_preview);
    // The factors share out later changes of width at 2 to 3; the starting widths below add up to
    // the window's first width of 980.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // The web view asks for no width of its own: the list would take it all.
    splitter->setSizes({380, 600});
    return splitter;
}

void LibraryView::makeButtons(DialogFrame &frame)
{
    QHBoxLayout *bar = frame.addButtonBar(QStringLiteral("buttonBar"), DialogFrame::Fill::backgrounds);
    m_status = new QLabel(bar->parentWidget());
    m_status->setObjectName(QStringLiteral("libraryStatus"));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(DialogPalette::css(in.colors.textMuted)));
    bar->addWidget(m_status, 1);
    m_open = frame.addButton(bar, tr("Open Original"), DialogFrame::Button::prominent);
    m_reveal = frame.addButton(bar, tr("Reveal File"));
    m_copy = frame.addButton(bar, tr("Copy as Markdown"));
    m_export = frame.addButton(bar, tr("Export"));
    m_trash = frame.addButton(bar, tr("Delete"));
    m_trash->setToolTip(tr("Move the file to the trash"));
    auto *exportMenu = new QMenu(m_export);
    exportMenu->addAction(tr("As HTML\u2026"), this, [this] { askExport(false); });
    exportMenu->addAction(tr("As PDF\u2026"), this, [this] { askExport(true); });
    m_export->setMenu(exportMenu);
    // Nothing is chosen yet; choose() enables the buttons. Without autoDefault off, Enter in the
    // search field would press one of them, as this is a dialog.
    for (QPushButton *button : {m_open, m_reveal, m_copy, m_export, m_trash}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    // The address is checked again at the click, by the same rule that choose() uses to enable the
    // button.
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const auto hit = chosen(); hit && hit->address.isValid() && !hit->address.isEmpty())
            in.openOriginal(hit->address);
    });
    connect(m_reveal, &QPushButton::clicked, this, &LibraryView::revealChosen);
    connect(m_copy, &QPushButton::clicked, this, &LibraryView::copyChosen);
    connect(m_trash, &QPushButton::clicked, this, &LibraryView::trashChosen);
}

void LibraryView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Files may have changed while the window was closed; the rescan says so if they have.
    in.library.rescan();
    // Needed even when the rescan finds no change: on the first showing the service box and the
    // results are still empty.
    fillServices();
    search();
    m_search->setFocus();
}

// Rebuilds the service box and keeps the user's choice by its data, not its position. If that
// service is no longer there, findData() gives -1 and the first item, "All Services", is taken.
void LibraryView::fillServices()
{
    const QString current = m_service->currentData().toString();
    m_service->clear();
    m_service->addItem(tr("All Services"), QString());
    for (const QString &service : in.library.services())
        m_service->addItem(service, service);
    m_service->setCurrentIndex(std::max(0, m_service->findData(current)));
}

void LibraryView::search()
{
    // A search started by a box or by the library already uses the typed text, so a waiting one
    // would only repeat it.
    m_searchSoon.stop();
    LibraryQuery query;
    query.text = m_search->text();
    query.service = m_service->currentData().toString();
    // Worked out from the present time at each search, so "Past Week" moves along while the window
    // stays open.
    query.since = periodStart(LibraryPeriod(m_period->currentData().toInt()), in.now());
    m_hits = in.library.search(query);
    showHits();
}

QString LibraryView::rowHtml(const LibraryHit &hit) const
{
    QStringList meta;
    if (!hit.service.isEmpty())
        meta << hit.service.toHtmlEscaped();
    // Converted to local time before the date is taken, or a conversation saved near midnight
    // could show the wrong day for the user.
    meta << QLocale().toString(hit.time.toLocalTime().date(), QLocale::ShortFormat);
    const QString mark =
        QStringLiteral("font-weight: 600; color: %1;").arg(DialogPalette::color(in.colors.link).name());
    // Title and service are escaped, as they are shown as rich text. The values go into one arg()
    // call, which fills all places in a single pass, so a "%1" within a title stays as it is.
    return QStringLiteral("<div style=\"font-weight: 600; color: %1;\">%2</div>"
                          "<div style=\"color: %3; font-size: small;\">%4</div>"
                          "<div style=\"color: %1;\">%5</div>")
        .arg(DialogPalette::color(in.colors.text).name(), hit.title.toHtmlEscaped(),
             DialogPalette::color(in.colors.textMuted).name(), meta.join(QStringLiteral(" \u00b7 ")),
             markedSnippet(hit.snippet, mark));
}

void LibraryView::showHits()
{
    // The path carries the choice over to the new results, because the same conversation may now
    // be at another row or missing.
    const QString keep = m_shownPath;
    m_results->clear();
    int keptRow = -1;
    for (const LibraryHit &hit : std::as_const(m_hits)) {
        auto *item = new QListWidgetItem(m_results);
        item->setSizeHint(QSize(0, rowHeight));
        // The item has no text of its own, since a label draws it; this gives screen readers the
        // title.
        item->setData(Qt::AccessibleTextRole, hit.title);
        auto *label = new QLabel(rowHtml(hit));
        label->setObjectName(QStringLiteral("libraryHit"));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setContentsMargins(10, 6, 10, 6);
        // Lets clicks through to the list below, which could not select the row otherwise.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The list takes ownership of the label here, so clear() removes it along with its item.
        m_results->setItemWidget(item, label);
        if (hit.path == keep)
            keptRow = m_results->count() - 1;
    }
    // Counts the whole library, not the hits, to tell an empty library from a search without
    // results.
    const int total = in.library.index().count();
    if (total == 0)
        m_status->setText(
            tr("No saved conversations yet: File \u203a Save Conversation saves the one shown."));
    else if (m_hits.isEmpty())
        m_status->setText(tr("Nothing found"));
    else
        m_status->setText(m_hits.size() == 1 ? tr("1 conversation")
                                             : tr("%1 conversations").arg(m_hits.size()));
    // Selects the conversation shown before, else the first hit, else none. For a kept row
    // choose() finds the same path and leaves the preview as it is.
    m_results->setCurrentRow(keptRow >= 0 ? keptRow : (m_hits.isEmpty() ? -1 : 0));
    // With no rows the current row may have been -1 already, and then no signal comes; the direct
    // call makes sure the preview and the buttons are cleared.
    if (m_hits.isEmpty())
        choose(-1);
}

// Returns a copy, so a caller can go on using the hit when a library change replaces m_hits
// meanwhile. The range check covers an empty list and a row that m_hits no longer has.
std::optional<LibraryHit> LibraryView::chosen() const
{
    const int row = m_results->currentRow();
    if (row < 0 || row >= m_hits.size())
        return std::nullopt;
    return m_hits.at(row);
}

QString LibraryView::scratchPage(const QString &name, const SavedConversation &conversation,
                                 const std::optional<DialogThemeColors> &colors) const
{
    // Through a file, not setHtml: a long conversation is larger than a data: address may be.
    const QString path = QDir(m_scratch.path()).filePath(name);
    // An empty result stands for both failures, no scratch folder and a failed write. The name is
    // fixed by the caller, so a new page replaces the last one of that name.
    if (!m_scratch.isValid()
        || !writeFileAtomically(path, MarkdownHtml::document(conversation, colors).toUtf8()))
        return {};
    return path;
}

// Sets the buttons and the preview for a row; -1 or a row outside m_hits clears both. The buttons
// are set before the early return for an unchanged path, so they are right in that case too.
void LibraryView::choose(int row)
{
    const auto hit = row >= 0 && row < m_hits.size() ? std::optional(m_hits.at(row)) : std::nullopt;
    for (QPushButton *button : {m_reveal, m_copy, m_export, m_trash})
        button->setEnabled(hit.has_value());
    m_open->setEnabled(hit && hit->address.isValid() && !hit->address.isEmpty());
    if (!hit) {
        m_shownPath.clear();
        m_preview->setHtml(QString());
        return;
    }
    // A new search often keeps the same conversation; loading it again would flicker and lose the
    // reader's place.
    if (hit->path == m_shownPath)
        return;
    m_shownPath = hit->path;
    const auto conversation = in.library.read(hit->path);
    // A file that cannot be read and a page that cannot be written both leave the path empty,
    // which gives a blank preview.
    const QString page = conversation ? scratchPage(QStringLiteral("preview.html"), *conversation, in.colors)
                                      : QString();
    if (page.isEmpty())
        m_preview->setHtml(QString());
    else
        m_preview->load(QUrl::fromLocalFile(page));
}

// Does not wait for the user: the box blocks its window, deletes itself on closing, and the caller
// goes on at once.
void LibraryView::warn(const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("libraryWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void LibraryView::revealChosen()
{
    const auto hit = chosen();
    if (!hit)
        return;
    const QString folder = QFileInfo(hit->path).absolutePath();
    FileManager::showFile(hit->path, [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
}

void LibraryView::copyChosen()
{
    const auto hit = chosen();
    if (!hit)
        return;
    // The full text is read from the file, as a hit holds just a snippet. If reading fails, the
    // clipboard keeps what it had.
    if (const auto conversation = in.library.read(hit->path))
        QGuiApplication::clipboard()->setText(conversation->markdown);
}

void LibraryView::trashChosen()
{
    const auto hit = chosen();
    if (!hit)
        return;
    // The list is not touched here; it is filled again through the library's changed signal.
    if (!in.library.moveToTrash(hit->path))
        warn(tr("Could Not Delete"),
             tr("%1 could not be moved to the trash.").arg(QFileInfo(hit->path).fileName()));
}

void LibraryView::askExport(bool pdf)
{
    const auto hit = chosen();
    if (!hit)
        return;
    auto *dialog = new QFileDialog(this, pdf ? tr("Export as PDF") : tr("Export as HTML"), QDir::homePath());
    dialog->setObjectName(QStringLiteral("libraryExportDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("html");
    dialog->setNameFilter(pdf ? tr("PDF (*.pdf)") : tr("HTML (*.html)"));
    dialog->setDefaultSuffix(suffix);
    // Suggests the saved file's name with the new suffix: "plan.v2.md" becomes "plan.v2.pdf". The
    // default suffix above is for a name typed without one.
    dialog->selectFile(QFileInfo(hit->path).completeBaseName() + QLatin1Char('.') + suffix);
    // Passes on the path alone; exportAs() looks up the chosen conversation itself and tells the
    // format from the suffix.
    connect(dialog, &QFileDialog::fileSelected, this, &LibraryView::exportAs);
    dialog->open();
}

void LibraryView::exportAs(const QString &path)
{
    const auto hit = chosen();
    const auto conversation = hit ? in.library.read(hit->path) : std::nullopt;
    // The common end of the ways through this method: it warns on failure and emits exported in
    // either case. For a PDF it runs later, so it holds its own copy of the path.
    const auto finish = [this, path](bool ok) {
        if (!ok)
            warn(tr("Could Not Export"), tr("The conversation could not be saved as %1.").arg(path));
        emit exported(path, ok);
    };
    if (!conversation) {
        finish(false);
        return;
    }
    // The suffix decides whatever its case, so "Plan.PDF" is printed and other names are written
    // as HTML. Both go without the window's colours, unlike the preview.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        finish(writeFileAtomically(path, MarkdownHtml::document(*conversation, std::nullopt).toUtf8()));
        return;
    }
    // The print path of the page tools: the rendered page, printed by the engine.
    const QString page = scratchPage(QStringLiteral("export.html"), *conversation, std::nullopt);
    if (page.isEmpty()) {
        finish(false);
        return;
    }
    // A page of its own, never shown, so the preview stays untouched. It belongs to the view, so
    // closing the window ends a running export along with its callbacks.
    auto *printer = new QWebEnginePage(this);
    printer->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    connect(printer, &QWebEnginePage::loadFinished, printer, [printer, path, finish](bool loaded) {
        if (!loaded) {
            // Deleted later rather than now, because this runs inside one of the page's own
            // signals.
            printer->deleteLater();
            finish(false);
            return;
        }
        // Printing goes on in the background; its result comes through pdfPrintingFinished below.
        printer->printToPdf(path);
    });
    connect(printer, &QWebEnginePage::pdfPrintingFinished, printer,
            [printer, finish](const QString &, bool ok) {
                printer->deleteLater();
                finish(ok);
            });
    // Loading starts once both signals are connected, so neither can be missed.
    printer->load(QUrl::fromLocalFile(page));
}
