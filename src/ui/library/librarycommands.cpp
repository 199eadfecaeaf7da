/*
 * Carries out the save and library commands of the main window and tells the user how a save went.
 * saveConversation hands the page to the saver, whose callback shows either a short notice over
 * the browser or a warning box, then emits saveEnded. showLibrary keeps at most one library
 * window, held by a weak pointer.
 */
#include "library/librarycommands.h"

#include "library/conversationlibrary.h"
#include "library/conversationsaver.h"
#include "library/libraryview.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWebEngineView>

namespace {

constexpr int noticeMs = 2500;

} // namespace

LibraryCommands::LibraryCommands(Inputs inputs, QObject *parent)
    : QObject(parent)
    , in(std::move(inputs))
{
    m_saver = new ConversationSaver(
        {in.library, in.serviceFor, [] { return QDateTime::currentDateTimeUtc(); }}, this);

    // A child of the browser view outside any layout, so it floats over the page and showNotice()
    // has to place it by hand.
    m_notice = new QLabel(&in.browser);
    m_notice->setObjectName(QStringLiteral("librarySavedNotice"));
    m_notice->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0,0,0,191); border-radius: 6px; padding: 6px 12px;"));
    m_notice->hide();
    m_noticeHide = new QTimer(this);
    m_noticeHide->setSingleShot(true);
    m_noticeHide->setInterval(noticeMs);
    connect(m_noticeHide, &QTimer::timeout, m_notice, &QWidget::hide);
}

void LibraryCommands::saveConversation()
{
    QWebEnginePage *page = in.browser.page();
    if (!page)
        return;
    QPointer<LibraryCommands> self(this);
    m_saver->save(*page, [self](std::optional<QString> path, bool pageHadConversation) {
        if (!self)
            return;
        if (path) {
            // Only the last suffix is dropped: a file named "Plan v1.2.md" is shown as "Plan
            // v1.2".
            self->showNotice(
                tr("Saved to the Library as \u201c%1\u201d").arg(QFileInfo(*path).completeBaseName()));
        } else {
            auto *box = new QMessageBox(QMessageBox::Warning, tr("Could Not Save the Conversation"),
                                        pageHadConversation
                                            ? tr("The file could not be written in %1.")
                                                  .arg(QDir::toNativeSeparators(self->in.library.folder()))
                                            : tr("This page shows no conversation to save."),
                                        QMessageBox::Ok, &self->in.window);
            box->setObjectName(QStringLiteral("saveConversationFailed"));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            // open() returns at once, so saveEnded is emitted without waiting for the user to
            // close the box, which then deletes itself.
            box->open();
        }
        emit self->saveEnded(path.value_or(QString()));
    });
}

void LibraryCommands::showNotice(const QString &text)
{
    m_notice->setText(text);
    // The label has to take the size of its new text first, as the position depends on it. In a
    // view of 1000 by 700, a notice of 300 by 30 goes to x = 350, y = 646.
    m_notice->adjustSize();
    const QSize area = in.browser.size();
    m_notice->move((area.width() - m_notice->width()) / 2, area.height() - m_notice->height() - 24);
    m_notice->show();
    m_notice->raise();
    // Starting a running timer begins its time again, so a second notice is also shown for the
    // full 2500 ms.
    m_noticeHide->start();
}

void LibraryCommands::showLibrary()
{
    // Closing the window deletes it and so clears m_view; the next call builds a new one with the
    // colours of that moment. An open window is just brought to the front.
    if (!m_view) {
        m_view = new LibraryView(
            {in.library, in.colors(), in.openOriginal, [] { return QDateTime::currentDateTimeUtc(); }},
            &in.window);
        m_view->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}
