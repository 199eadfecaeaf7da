#pragma once

#include "theme/dialogthemecolors.h"

#include <QMargins>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The themed parts every dialog is made of, built one way: a column of a header strip, the
// body and a button bar, with the theme's gradients, heading font and primary button.
class DialogFrame
{
public:
    // The two gradients of a dialog theme: the cards' and the backgrounds'.
    enum class Fill { cards, backgrounds };

    struct HeaderLook
    {
        Fill fill = Fill::cards;
        int titlePointSize = 14;
        bool headingColour = true; // else the theme's text colour
        QMargins margins{20, 14, 20, 14};
        int fixedHeight = 0;   // 0: as high as its content
        bool subtitle = false; // a muted line under the title
    };

    struct Header
    {
        QWidget *strip;
        QHBoxLayout *row;
        QLabel *title;
        QLabel *subtitle; // when asked for
    };

    // How a button looks and whether Return presses it.
    enum class Button { plain, primary, prominent };

    // The dialog's column: no margins and no spacing unless given.
    DialogFrame(QDialog *dialog, DialogThemeColors colors, QMargins margins = {}, int spacing = 0);

    const DialogThemeColors &colors() const { return m_colors; }
    QVBoxLayout *column() const { return m_column; }

    // Paints the whole dialog with a gradient of the theme; `moreStyle` is added to its sheet.
    void fill(Fill fill, const QString &moreStyle = QString());
    // A strip across the top carrying the title (and the subtitle under it), which take the
    // row's free width; the caller adds the rest.
    Header addHeader(const HeaderLook &look);
    void addDivider();
    void addBody(QWidget *body, int stretch = 0);

    // The row of buttons at the foot: on a tinted strip (`name`), or plain with 16-point
    // margins when `name` is empty. Buttons added go after a stretch on the strip.
    QHBoxLayout *addButtonBar(const QString &name, int spacing = -1);
    // The plain bar's layout on a strip (`name`) of its own of one of the theme's gradients.
    QHBoxLayout *addButtonBar(const QString &name, Fill fill);
    QPushButton *addButton(QHBoxLayout *bar, const QString &text, Button look = Button::plain);
    // A button in the theme's prominent style: white or black text as `tint` needs.
    static void makeProminent(QPushButton *button, const ThemeColor &tint, double cornerRadius,
                              const QString &moreStyle = QString());

private:
    QDialog *m_dialog;
    DialogThemeColors m_colors;
    QVBoxLayout *m_column;
};
