/*
 * Answers what a web page asks of its browser: script dialogs, file inputs and proxy sign-ins. The
 * console doubles as a channel from the injected scripts: messages that begin with or equal a
 * known token become signals, and the rest go on to the engine's handling. Two of the three kinds
 * must also carry the page's secret, which is drawn once at construction and stays the same for
 * the page's life.
 */
#include "browser/browserpage.h"

#include "browser/injectedscripts.h"
#include "network/proxysignin.h"

#include <QAuthenticator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// A page shown in no view has no window to belong to; its dialog then opens without a parent.
QWidget *dialogParent(QWebEnginePage *page)
{
    QWidget *view = QWebEngineView::forPage(page);
    return view ? view->window() : nullptr;
}

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_secret(QUuid::createUuid().toString(QUuid::Id128))
{
    answerProxySignIns(this);
}

// Static and taking the base type, so a page of another class can be given the same answer. The
// page is also the connection's context, so the captured pointer cannot outlive it.
void BrowserPage::answerProxySignIns(QWebEnginePage *page)
{
    // Only the manual proxy gets its credentials; any other proxy that asks (the desktop's)
    // gets no answer, and the load fails. Each profile signs in on its own, so the asker is the
    // profile's request; the profile is named by a mark of its own, as a new one may be made
    // where a deleted one was.
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, page,
            [page](const QUrl &request, QAuthenticator *authenticator, const QString &proxyHost) {
                QWebEngineProfile *profile = page->profile();
                const char *mark = "nimbrelProxySignInAsker";
                // The mark is made at the profile's first request and then reused, so two of its
                // pages asking for the same address count as one asker, while two addresses count
                // as two.
                if (!profile->property(mark).isValid())
                    profile->setProperty(mark, QUuid::createUuid().toString(QUuid::Id128));
                const QString asker = profile->property(mark).toString() + QLatin1Char(' ')
                                      + request.toString();
                ProxySignIn::process().answer(proxyHost, asker, authenticator);
            });
}

void BrowserPage::javaScriptAlert(const QUrl &, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::NoButton, dialogParent(this));
    box.addButton(tr("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool BrowserPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::NoButton, dialogParent(this));
    QPushButton *ok = box.addButton(tr("OK"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.exec();
    // The result of exec() is opaque for buttons added by hand, so the clicked button is compared
    // instead. Escape or closing the box counts as Cancel and gives false.
    return box.clickedButton() == ok;
}

bool BrowserPage::javaScriptPrompt(const QUrl &, const QString &message, const QString &defaultValue,
                                   QString *result)
{
    QDialog dialog(dialogParent(this));
    dialog.setObjectName(QStringLiteral("promptDialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(message, &dialog));
    auto *field = new QLineEdit(defaultValue, &dialog);
    field->setFixedSize(240, 24);
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel leaves `*result` untouched and returns false, while OK on an empty field returns true
    // with an empty string: a script can tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = field->text();
    return true;
}

QStringList BrowserPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                     const QStringList &acceptedMimeTypes)
{
    if (m_fileChooser)
        return m_fileChooser(mode, oldFiles, acceptedMimeTypes);
    return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
}

BrowserPage::~BrowserPage()
{
    // Sent from this destructor because QObject's own `destroyed` comes only after the
    // QWebEnginePage part has been torn down.
    emit closing();
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                           int lineNumber, const QString &sourceID)
{
    if (message == documentCommittedToken) {
        emit documentCommitted();
        return;
    }
    // Only the start is compared, as the request and its origin follow the token. A message that
    // fails to parse is dropped here too and does not reach the console.
    if (message.startsWith(clipboardReadToken)) {
        // Without the secret it is a page's own message pretending; nothing is asked.
        if (const auto request = parseClipboardReadRequest(message, m_secret))
            emit clipboardReadRequested(request->request, QUrl(request->origin));
        return;
    }
    // The whole message has to match, token and secret with nothing between or after; with another
    // secret it is treated as ordinary console output.
    if (message == captureEndedToken + m_secret) {
        emit captureEnded();
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
