// Whether the texts of a window are shown whole. Every label and button
// (push, check, radio) is measured with its own font metrics against the
// room its style gives the text; a text wider than that room is cut. What a
// button draws besides its text counts against that room: its icon, menu
// arrow or check indicator, and whatever its look paints inside the face
// (a lamp, a knob), which the text must stay clear of. A widget that draws
// shortcut marks must not hold a single '&' (it would vanish and underline
// the next letter); one that draws text as it stands must not hold "&&" (it
// would show both). Menus are read for marks too.
//
//   const QStringList problems = textfit::problems(window);
//   QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace textfit {

// How a widget draws '&'.
enum class Ampersands { Mnemonic, AsIs };

// The text as drawn: with mnemonics, "&&" becomes "&" and a single '&' is
// dropped; `mark` tells whether a single one was there.
inline QString shown(const QString& text, Ampersands mode, bool* mark = nullptr)
{
    if (mark)
        *mark = false;
    if (mode == Ampersands::AsIs)
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            out += text.at(i);
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
        } else if (mark) {
            *mark = true;
        }
    }
    return out;
}

// Widest line of a text (explicit line breaks only).
inline int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A full-width colon ends many captions; the blank right half of its glyph
// may stand outside the room.
inline int colonAllowance(const QFontMetrics& fm, const QString& text)
{
    static const QString colon(QChar(0xFF1A));
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.endsWith(colon))
            return fm.horizontalAdvance(colon) / 2;
    return 0;
}

struct Measure {
    int needed = 0;  // pixels the text takes (after the colon allowance)
    int had = 0;     // pixels the widget gives it
    QString note;    // what else is wrong, if anything
};

// QLabel: the contents rectangle (frame and style-sheet box removed), less
// the margin and the indent, as QLabel lays out its text.
inline QRect labelRoom(const QLabel* label, const QFontMetrics& fm)
{
    const int m = label->margin();
    QRect cr = label->contentsRect().adjusted(m, m, -m, -m);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - m;
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        if (align & Qt::AlignLeft)
            cr.setLeft(cr.left() + indent);
        if (align & Qt::AlignRight)
            cr.setRight(cr.right() - indent);
        if (align & Qt::AlignTop)
            cr.setTop(cr.top() + indent);
        if (align & Qt::AlignBottom)
            cr.setBottom(cr.bottom() - indent);
    }
    return cr;
}

// A word-wrapped text: its widest line (a word longer than the room stays
// whole) and the lines it takes.
inline Measure wrapped(const QWidget* widget, const QString& text, const QRect& room)
{
    QString body = text;
    body.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(body, widget->font(), const_cast<QWidget*>(widget));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    const QFontMetrics fm = widget->fontMetrics();
    Measure m;
    m.needed = int(std::ceil(widest)) - colonAllowance(fm, text);
    m.had = room.width();
    // A line counts as shown when at least half of it lies inside.
    const int fitting = std::max(1, int(std::lround(double(room.height()) / fm.lineSpacing())));
    if (lines > fitting)
        m.note = QStringLiteral("wraps to %1 lines, room for %2").arg(lines).arg(fitting);
    return m;
}

// Accessors of the protected style options.
struct PushProbe : QPushButton {
    using QPushButton::initStyleOption;
};
struct CheckProbe : QCheckBox {
    using QCheckBox::initStyleOption;
};
struct RadioProbe : QRadioButton {
    using QRadioButton::initStyleOption;
};

// The room a button's style gives its text.
inline int buttonRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    QStyle* style = button->style();
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        (push->*(&PushProbe::initStyleOption))(&option);
        int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (option.features & QStyleOptionButton::HasMenu)
            room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
        if (!option.icon.isNull())
            room -= option.iconSize.width() + 4;
        return room;
    }
    if (auto* check = qobject_cast<const QCheckBox*>(button)) {
        (check->*(&CheckProbe::initStyleOption))(&option);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto* radio = qobject_cast<const QRadioButton*>(button)) {
        (radio->*(&RadioProbe::initStyleOption))(&option);
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
    }
    return button->contentsRect().width();
}

// Pixels a text keeps clear of what a button's look paints beside it.
constexpr int MARK_GAP = 2;

// A push button drawn by its style in its present state, without its text.
inline QImage faceOf(QPushButton* button, QStyleOptionButton option)
{
    option.text.clear();
    QImage face(button->size(), QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
    return face;
}

// Where a button's look paints something of its own inside the face (a
// lamp, a knob) between rows top and bottom: a column holds a mark when a
// pixel there stands out from its row's face colour (the median of the
// row). The face of a row runs between its first and last opaque pixel; its
// rim (the outline, a rounded end) does not count. Each mark is a run of
// columns [first, last].
inline QVector<QPair<int, int>> faceMarks(const QImage& face, int top, int bottom)
{
    const int rim = 3;
    const int threshold = 48;
    const auto channel = [](QRgb pixel, int c) {
        return c == 0 ? qRed(pixel) : c == 1 ? qGreen(pixel) : c == 2 ? qBlue(pixel) : qAlpha(pixel);
    };
    top = std::max(top, 0);
    bottom = std::min(bottom, face.height() - 1);
    QVector<bool> marked(face.width(), false);
    for (int y = top; y <= bottom; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        int left = 0;
        int right = face.width() - 1;
        while (left <= right && qAlpha(row[left]) < 128)
            ++left;
        while (right >= left && qAlpha(row[right]) < 128)
            --right;
        left += rim;
        right -= rim;
        if (left >= right)
            continue;
        int median[4];
        for (int c = 0; c < 4; ++c) {
            std::vector<int> values;
            for (int x = left; x <= right; ++x)
                values.push_back(channel(row[x], c));
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            median[c] = values[values.size() / 2];
        }
        for (int x = left; x <= right; ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(channel(row[x], c) - median[c]) > threshold)
                    marked[x] = true;
    }
    QVector<QPair<int, int>> marks;
    for (int x = 0; x < marked.size(); ++x) {
        if (!marked[x])
            continue;
        if (!marks.isEmpty() && marks.last().second == x - 1)
            marks.last().second = x;
        else
            marks.append({x, x});
    }
    return marks;
}

// A push button's text against what its look paints inside the face: the
// glyphs of each line (their extent by the font's metrics, blanks at the
// ends left out), centred in the contents as the style lays them out, must
// stay MARK_GAP pixels clear of every mark beside them. An icon or menu
// arrow is counted in the room instead (buttonRoom).
inline QString markClash(QPushButton* button, const QFontMetrics& fm, const QString& text)
{
    QStyleOptionButton option;
    (button->*(&PushProbe::initStyleOption))(&option);
    if (!option.icon.isNull() || (option.features & QStyleOptionButton::HasMenu))
        return QString();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int height = fm.height() + fm.lineSpacing() * (lines.size() - 1);
    const int top = contents.top() + (contents.height() - height) / 2;
    QImage face;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const QString glyphs = line.trimmed();
        if (glyphs.isEmpty())
            continue;
        const int lineLeft = contents.left() + (contents.width() - fm.horizontalAdvance(line)) / 2;
        const QPoint origin(lineLeft + fm.horizontalAdvance(line.left(line.indexOf(glyphs))),
                            top + i * fm.lineSpacing() + fm.ascent());
        QRect ink = fm.boundingRect(glyphs).translated(origin);
        ink.setRight(ink.right() - colonAllowance(fm, glyphs));
        if (face.isNull())
            face = faceOf(button, option);
        for (const QPair<int, int>& mark : faceMarks(face, ink.top(), ink.bottom()))
            if (mark.first <= ink.right() + MARK_GAP && mark.second >= ink.left() - MARK_GAP)
                return QStringLiteral("text at x %1..%2 runs into what its look paints at x %3..%4")
                    .arg(ink.left()).arg(ink.right()).arg(mark.first).arg(mark.second);
    }
    return QString();
}

inline QString describe(const QWidget* w, const QString& text, const QString& what)
{
    QString path;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (!path.isEmpty())
            path.prepend(QLatin1Char('/'));
        path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                               : p->objectName());
        if (p->isWindow())
            break;
    }
    QString shownText = text;
    shownText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("%1 (%2) \"%3\": %4")
        .arg(path, QString::fromLatin1(w->metaObject()->className()), shownText, what);
}

// What is wrong with one widget's text, or nothing.
inline QString problemOf(QWidget* w)
{
    w->ensurePolished();
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return QString();
        const Ampersands mode = label->buddy() ? Ampersands::Mnemonic : Ampersands::AsIs;
        bool mark = false;
        const QString text = shown(label->text(), mode, &mark);
        if (mark)
            return describe(w, label->text(), QStringLiteral("a single '&' shows a shortcut mark"));
        if (mode == Ampersands::AsIs && label->text().contains(QLatin1String("&&")))
            return describe(w, label->text(), QStringLiteral("\"&&\" is shown doubled"));
        const QRect room = labelRoom(label, fm);
        Measure m;
        if (label->wordWrap()) {
            m = wrapped(label, text, room);
        } else {
            m.needed = widestLine(fm, text) - colonAllowance(fm, text);
            m.had = room.width();
        }
        if (m.needed > m.had)
            return describe(w, label->text(), QStringLiteral("needs %1 px, has %2").arg(m.needed).arg(m.had));
        if (!m.note.isEmpty())
            return describe(w, label->text(), m.note);
        return QString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().trimmed().isEmpty())
            return QString();
        bool mark = false;
        const QString text = shown(button->text(), Ampersands::Mnemonic, &mark);
        if (mark)
            return describe(w, button->text(), QStringLiteral("a single '&' shows a shortcut mark"));
        const int needed = widestLine(fm, text) - colonAllowance(fm, text);
        const int had = buttonRoom(button);
        if (needed > had)
            return describe(w, button->text(), QStringLiteral("needs %1 px, has %2").arg(needed).arg(had));
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            const QString clash = markClash(push, fm, text);
            if (!clash.isEmpty())
                return describe(w, button->text(), clash);
        }
        return QString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Items are drawn as they stand, in the box and in its list.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).contains(QLatin1String("&&")))
                return describe(w, combo->itemText(i), QStringLiteral("\"&&\" is shown doubled"));
        return QString();
    }
    if (auto* menu = qobject_cast<QMenu*>(w)) {
        for (QAction* action : menu->actions()) {
            bool mark = false;
            shown(action->text(), Ampersands::Mnemonic, &mark);
            if (mark)
                return describe(w, action->text(), QStringLiteral("a single '&' shows a shortcut mark"));
        }
    }
    return QString();
}

// Every problem of root and the widgets inside it (hidden ones included:
// they show the same text when they come up).
inline QStringList problems(QWidget* root)
{
    QStringList out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const QString p = problemOf(w);
        if (!p.isEmpty())
            out << p;
    }
    return out;
}

}  // namespace textfit
