/*
 * Measures how far the text of a label or push button exceeds the room it is drawn in, and resizes
 * the widget to suit. overflow compares the widest line with the room left after margin, indent,
 * menu arrow or icon; fit adds the result to the width remembered in a property of the widget.
 * Call fit after the text and font are set, since it measures what the widget holds at that
 * moment.
 */
#include "TextWidth.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

#include <algorithm>

#include "Widget.h"

namespace {

// The width a widget had before its first fit.
const char DESIGN_WIDTH_PROPERTY[] = "vt40DesignWidth";

// Text as a button draws it: "&&" shows one '&', a single '&' none.
QString withoutMnemonics(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&');
            ++i;
            continue;
        }
        out += text.at(i);
    }
    return out;
}

int textWidth(const QFontMetrics& fm, const QString& text)
{
    // A trailing full-width colon counts for half its advance: a line of 56 pixels ending in a
    // 16-pixel colon measures 48.
    static const QString colon(QChar(0xFF1A));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        int w = fm.horizontalAdvance(line);
        if (line.endsWith(colon))
            w -= fm.horizontalAdvance(colon) / 2;
        widest = std::max(widest, w);
    }
    return widest;
}

// The room QLabel lays its text out in: the contents rectangle less margin
// and indent.
int labelRoom(const QLabel* label, const QFontMetrics& fm)
{
    const int m = label->margin();
    int room = label->contentsRect().width() - 2 * m;
    // Qt's rule for a negative indent on a framed label is half the width of an x, less the
    // margin. Centred text loses nothing to the indent.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - m;
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (indent > 0 && (align & (Qt::AlignLeft | Qt::AlignRight)))
        room -= indent;
    return room;
}

// Makes the protected initStyleOption nameable, so that buttonRoom can call it on an ordinary
// QPushButton; no PushProbe is created.
struct PushProbe : QPushButton {
    using QPushButton::initStyleOption;
};

// The room the style leaves a push button's text.
int buttonRoom(const QPushButton* button)
{
    QStyleOptionButton option;
    (button->*(&PushProbe::initStyleOption))(&option);
    QStyle* style = button->style();
    int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (option.features & QStyleOptionButton::HasMenu)
        room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    if (!option.icon.isNull())
        room -= option.iconSize.width() + 4;
    return room;
}

}  // namespace

int TextWidth::overflow(QWidget* widget)
{
    if (!widget)
        return 0;
    // A style sheet's font takes effect at polishing, so metrics read earlier could belong to
    // another font.
    widget->ensurePolished();
    const QFontMetrics fm = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->wordWrap())
            return 0;
        const QString text = label->buddy() ? withoutMnemonics(label->text()) : label->text();
        return std::max(0, textWidth(fm, text) - labelRoom(label, fm));
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return 0;
        return std::max(0, textWidth(fm, withoutMnemonics(button->text())) - buttonRoom(button));
    }
    return 0;
}

void TextWidth::fit(QWidget* widget)
{
    if (!widget)
        return;
    QVariant design = widget->property(DESIGN_WIDTH_PROPERTY);
    if (!design.isValid()) {
        design = widget->width();
        widget->setProperty(DESIGN_WIDTH_PROPERTY, design);
    }
    const int designWidth = design.toInt();
    const int before = widget->width();
    // The room grows with the width one for one: measure at the design width.
    widget->resize(designWidth, widget->height());
    // A design width of 80 with 15 pixels of overflow gives 95; a later text that fits gives 80
    // again, since the stored width is not overwritten.
    const int wanted = designWidth + overflow(widget);
    widget->resize(wanted, widget->height());
    if (wanted == before)
        return;
    // A child already under proportional layout gets a new record, or the next resize of the panel
    // would put the old width back.
    if (auto* panel = qobject_cast<Widget*>(widget->parentWidget()))
        if (Widget::layoutRecord(widget, nullptr) && panel->width() > 0 && panel->height() > 0)
            panel->placeChild(widget, widget->geometry(), panel->size());
}
