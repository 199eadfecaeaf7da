/*
 * Runs the capture script in a page and stores what it finds as a library entry. save() returns at
 * once; the rest happens in the script's callback, which parses the answer, fills a
 * SavedConversation, saves it and reports through the saved signal and the caller's callback.
 */
#include "library/conversationsaver.h"

#include "library/conversationcapture.h"
#include "library/conversationlibrary.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

ConversationSaver::ConversationSaver(Inputs inputs, QObject *parent)
    : QObject(parent)
    , in(std::move(inputs))
    , m_script(ConversationCapture::script())
{}

void ConversationSaver::save(QWebEnginePage &page, Done done)
{
    // The answer arrives later, when the saver or the page may be gone, so both are held weakly
    // and checked first.
    QPointer<ConversationSaver> self(this);
    QPointer<QWebEnginePage> guarded(&page);
    // Read now, because the page may have moved to another address by the time the script answers.
    const QUrl address = conversationAddress(page.url());
    // The application's world: the page's scripts cannot reach the converter or change what
    // it reads, and a page cannot ask for this itself.
    page.runJavaScript(m_script, QWebEngineScript::ApplicationWorld,
                       [self, guarded, address, done = std::move(done)](const QVariant &answer) {
                           if (!self || !guarded)
                               return;
                           const auto captured = ConversationCapture::parseAnswer(answer);
                           if (!captured) {
                               done(std::nullopt, false);
                               return;
                           }
                           SavedConversation conversation;
                           conversation.title = captured->title;
                           conversation.service = self->in.serviceFor(address);
                           conversation.address = address;
                           conversation.time = self->in.now().toUTC();
                           conversation.markdown = captured->markdown;
                           // An empty path here means that writing failed, which the caller can
                           // tell from a page without a conversation by the true passed below.
                           const auto path = self->in.library.save(conversation);
                           if (path)
                               emit self->saved(*path);
                           done(path, true);
                       });
}
