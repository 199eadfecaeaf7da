#pragma once

#include "library/librarysearch.h"
#include "theme/dialogthemecolors.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class ConversationLibrary;
class HtmlView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct SavedConversation;

// The Library window: every saved conversation, searched as the user types, filtered by
// service and date, the chosen one shown rendered in the dialog theme's colours, with what
// can be done with it: open its address in its service, show its file, copy it as Markdown,
// export it as HTML or PDF, move it to the trash.
class LibraryView : public QDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        ConversationLibrary &library;
        DialogThemeColors colors;
        // Shows the address in the main window, on its service's page where it has one.
        std::function<void(const QUrl &)> openOriginal;
        std::function<QDateTime()> now;
    };

    explicit LibraryView(Inputs inputs, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QListWidget *results() const { return m_results; }
    HtmlView *preview() const { return m_preview; }
    // The hits shown, in their order.
    const QList<LibraryHit> &hits() const { return m_hits; }
    // Search and filters as they stand, at once (typing waits a moment first).
    void search();
    void exportAs(const QString &path);

signals:
    // The chosen conversation is shown in the preview (its page has loaded).
    void previewShown(const QString &path);
    // An export ended: `ok` false when the file could not be written.
    void exported(const QString &path, bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeFilters();
    QWidget *makeBody();
    void makeButtons(class DialogFrame &frame);
    void fillServices();
    void showHits();
    void choose(int row);
    std::optional<LibraryHit> chosen() const;
    void revealChosen();
    void copyChosen();
    void trashChosen();
    void askExport(bool pdf);
    void warn(const QString &title, const QString &text);
    QString rowHtml(const LibraryHit &hit) const;
    QString scratchPage(const QString &name, const SavedConversation &conversation,
                        const std::optional<DialogThemeColors> &colors) const;

    Inputs in;
    QLineEdit *m_search;
    QComboBox *m_service;
    QComboBox *m_period;
    QListWidget *m_results;
    HtmlView *m_preview;
    QLabel *m_status;
    QPushButton *m_open;
    QPushButton *m_reveal;
    QPushButton *m_copy;
    QPushButton *m_export;
    QPushButton *m_trash;
    QTimer m_searchSoon;
    QList<LibraryHit> m_hits;
    QString m_shownPath;
    QTemporaryDir m_scratch;
};
