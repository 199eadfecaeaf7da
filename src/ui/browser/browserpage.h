#pragma once

#include <QWebEnginePage>

#include <functional>

// The browser's page: the page's alert, confirm and prompt dialogs become native alerts.
class BrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using FileChooser = std::function<QStringList(FileSelectionMode mode, const QStringList &oldFiles,
                                                  const QStringList &acceptedMimeTypes)>;
    explicit BrowserPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~BrowserPage() override;

    // Known to the scripts the application puts in this page's frames and to no page script:
    // their console messages carry it, so a page cannot speak for them.
    QString secret() const { return m_secret; }

    // `page` answers its proxy's question for a sign-in with the manual proxy's credentials.
    static void answerProxySignIns(QWebEnginePage *page);

    // Who answers the page's file inputs; without one, the engine's own dialog does.
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

signals:
    // A document of `origin` wants to read the clipboard; the answer goes back under `request`.
    void clipboardReadRequested(const QString &request, const QUrl &origin);
    // Every capture the page's documents started themselves has ended.
    void captureEnded();
    // The top frame has the new document of a load (see documentCommittedScript).
    void documentCommitted();
    // The page is going, while the engine's side of it is still there: whatever holds one of
    // its requests (a dialog still open) lets go of it now. Later, with the engine's page
    // gone, letting go of a request is a call into freed memory.
    void closing();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    FileChooser m_fileChooser;
    QString m_secret;
};
