/*
 * Assembles a dialog from top to bottom in one vertical column, colouring each part from a stored
 * copy of the theme. Parts appear in the order the add methods are called, so callers add header,
 * dividers, body and button bar in reading order. The widgets and layouts belong to the dialog
 * through Qt's parent links, so the frame itself can be a local variable that ends with the
 * dialog's constructor.
 */
#include "theme/dialogframe.h"

#include "theme/dialogpalette.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString gradientOf(DialogFrame::Fill fill, const DialogThemeColors &c)
{
    return fill == DialogFrame::Fill::cards
               ? DialogPalette::verticalGradient(c.card1, c.card2, c.card3)
               : DialogPalette::verticalGradient(c.background1, c.background2, c.background3);
}

} // namespace

DialogFrame::DialogFrame(QDialog *dialog, DialogThemeColors colors, QMargins margins, int spacing)
    : m_dialog(dialog)
    , m_colors(colors)
    , m_column(new QVBoxLayout(dialog))
{
    m_column->setContentsMargins(margins);
    m_column->setSpacing(spacing);
}

void DialogFrame::fill(Fill fill, const QString &moreStyle)
{
    m_dialog->setAttribute(Qt::WA_StyledBackground);
    // The selector is the dialog's object name, so that name must be set before this call. It also
    // keeps the gradient off the child widgets, which a bare background rule would reach.
    m_dialog->setStyleSheet(QLatin1Char('#') + m_dialog->objectName() + QStringLiteral(" { background: ")
                            + gradientOf(fill, m_colors) + QStringLiteral("; }") + moreStyle);
}

DialogFrame::Header DialogFrame::addHeader(const HeaderLook &look)
{
    QWidget *strip = DialogPalette::strip(m_dialog, QStringLiteral("header"),
                                          gradientOf(look.fill, m_colors));
    if (look.fixedHeight > 0)
        strip->setFixedHeight(look.fixedHeight);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(look.margins);
    auto *title = new QLabel(strip);
    const ThemeColor &colour = look.headingColour ? m_colors.headingText : m_colors.text;
    title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: %1pt; color: %2;")
                             .arg(look.titlePointSize)
                             .arg(DialogPalette::css(colour)));
    QLabel *subtitle = nullptr;
    if (look.subtitle) {
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        subtitle = new QLabel(strip);
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(DialogPalette::css(m_colors.textMuted)));
        titles->addWidget(title);
        titles->addWidget(subtitle);
        // The stretch of 1 gives the titles the spare width, so widgets the caller adds to the
        // returned row end up at the trailing edge.
        row->addLayout(titles, 1);
    } else {
        row->addWidget(title, 1);
    }
    m_column->addWidget(strip);
    return {strip, row, title, subtitle};
}

void DialogFrame::addDivider()
{
    m_column->addWidget(DialogPalette::divider(m_dialog));
}

void DialogFrame::addBody(QWidget *body, int stretch)
{
    m_column->addWidget(body, stretch);
}

QHBoxLayout *DialogFrame::addButtonBar(const QString &name, int spacing)
{
    // An unnamed bar stays unpainted, since a strip's style sheet needs a name to select by.
    QWidget *bar = name.isEmpty()
                       ? new QWidget(m_dialog)
                       : DialogPalette::strip(m_dialog, name, DialogPalette::css(m_colors.card1, 0.18));
    auto *row = new QHBoxLayout(bar);
    // A negative spacing, the default, leaves the style's own button spacing in place.
    if (spacing >= 0)
        row->setSpacing(spacing);
    if (name.isEmpty()) {
        row->setContentsMargins(16, 16, 16, 16);
    } else {
        row->setContentsMargins(20, 12, 20, 12);
        row->addStretch(1);
    }
    m_column->addWidget(bar);
    return row;
}

QHBoxLayout *DialogFrame::addButtonBar(const QString &name, Fill fill)
{
    // The layout is installed on the new strip at once, which is why parentWidget() can hand the
    // strip back for the column.
    auto *row = new QHBoxLayout(DialogPalette::strip(m_dialog, name, gradientOf(fill, m_colors)));
    row->setContentsMargins(16, 16, 16, 16);
    m_column->addWidget(row->parentWidget());
    return row;
}

// The button's parent is the widget the bar is installed on, so `bar` must already belong to one,
// as the layouts from addButtonBar() do.
QPushButton *DialogFrame::addButton(QHBoxLayout *bar, const QString &text, Button look)
{
    auto *button = new QPushButton(text, bar->parentWidget());
    // Primary and prominent buttons share the tinted look; only a primary one also becomes the
    // default that Return presses.
    if (look != Button::plain)
        makeProminent(button, m_colors.buttonPrimary, m_colors.buttonCornerRadius);
    if (look == Button::primary)
        button->setDefault(true);
    bar->addWidget(button);
    return button;
}

void DialogFrame::makeProminent(QPushButton *button, const ThemeColor &tint, double cornerRadius,
                                const QString &moreStyle)
{
    // `moreStyle` comes last, so its rules win over the prominent ones of equal specificity.
    button->setStyleSheet(DialogPalette::prominentButton(tint, cornerRadius) + moreStyle);
}
