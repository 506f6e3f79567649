/*
 * Builds the message boxes and runs them modally. Each show function puts a DialogReset on the
 * heap, fills it through messageLine and dialogButton, has initTitleBar size and style it, and
 * hands it to runOnce, which blocks in exec and then schedules the deletion. Clicks end exec
 * through accept or reject, so the caller gets the answer as a plain return value. Whatever is
 * placed by the dialog's width must come after initTitleBar, since that call sets the size.
 */
#include "Dialog.h"

#include <QPointer>

#include "HoverRelease.h"
#include "StyleSheets.h"

void Dialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    HoverRelease::release(this);
}

void Dialog::frame(QDialog* dialog, int w, int h, const QString& style, bool frameless)
{
    dialog->resize(w, h);
    dialog->setStyleSheet(style);
    // setWindowFlags hides a widget that is already shown, so this has to run before the dialog
    // is. The flag is added to the existing ones, which keeps the window a dialog.
    if (frameless)
        dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
}

Dialog::TitleStrip Dialog::addTitleStrip(QDialog* dialog, const QString& title)
{
    TitleStrip strip{new Label(dialog), nullptr};
    Label::initLabel(strip.label, title, 0, 0, dialog->width(), 37, styleLabelTitleLine);
    strip.close = new PushButtonTitle(dialog);
    // The width must be final here: at 315 the button spans x 279 to 301, 14 pixels short of the
    // right edge. Created after the label, it is stacked above the strip and gets the clicks.
    PushButtonTitle::initButton(strip.close, QString(), dialog->width() - 36, 9, 22, 22,
                                stylePushButtonTitleDialog_close);
    connect(strip.close, &QPushButton::clicked, dialog, &QDialog::reject);
    return strip;
}

void DialogReset::initTitleBar(DialogReset* dialog, const QString& title, int x, int y, int w, int h,
                               const QString& style, bool frameless)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    frame(dialog, w, h, style, frameless);
    const TitleStrip strip = addTitleStrip(dialog, title);
    dialog->titleLabel = strip.label;
    dialog->closeButton = strip.close;
}

namespace {

Label* messageLine(QWidget* dialog, const QString& text, int x, int y, int w, int h)
{
    auto* line = new Label(dialog);
    Label::initLabel(line, text, x, y, w, h, styleLabelReset);
    line->setAlignment(Qt::AlignCenter);
    // A sentence longer than the box goes on to a second line when the
    // caller gave the line the height for it.
    line->setWordWrap(true);
    return line;
}

PushButtonSystem* dialogButton(QWidget* dialog, const QString& text, int x, int y, int w, int h)
{
    auto* button = new PushButtonSystem(dialog);
    PushButtonSystem::initButton(button, text, x, y, w, h, stylePushButtonDialog);
    return button;
}

// Runs a message dialog once and schedules it (with its lines and buttons)
// for deletion. A parent destroyed during the run takes the dialog with it.
int runOnce(DialogReset* dialog)
{
    // The guard turns null when the parent's destruction deletes the dialog inside exec;
    // deleteLater on the old pointer would then touch freed memory.
    QPointer<DialogReset> guard(dialog);
    const int result = dialog->exec();
    if (guard)
        dialog->deleteLater();
    return result;
}

}  // namespace

int DialogReset::showNotice(QWidget* parent, const QString& title, const QString& text, int lineHeight)
{
    auto* dialog = new DialogReset(parent);
    // The line starts at y 72 of 130, so a lineHeight up to 58 stays inside the box.
    messageLine(dialog, text, 1, 72, 315, lineHeight);
    initTitleBar(dialog, title, 0, 0, 315, 130, styleDialog, true);
    return runOnce(dialog);
}

int DialogReset::showConfirm(QWidget* parent, const QString& title, const QString& question,
                             const QString& okText, const QString& cancelText, const QString& warning)
{
    auto* dialog = new DialogReset(parent);
    PushButtonSystem* ok = dialogButton(dialog, okText, 23, 137, 120, 26);
    PushButtonSystem* cancel = dialogButton(dialog, cancelText, 166, 137, 120, 26);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    initTitleBar(dialog, title, 354, 166, 315, 194, styleDialog, true);

    messageLine(dialog, question, 0, 90, dialog->width(), 20);
    if (!warning.isEmpty()) {
        auto* warningLine = new Label(dialog);
        Label::initLabel(warningLine, warning, 139, 60, 208, 20, styleLabelReset);
    }
    return runOnce(dialog);
}

int DialogReset::showChoice(QWidget* parent, const QString& title, const QString& question,
                            const QString& firstText, const QString& secondText, const QString& cancelText,
                            const std::function<void()>& onFirst, const std::function<void()>& onSecond,
                            const QStringList& names)
{
    auto* dialog = new DialogReset(parent);
    PushButtonSystem* first = dialogButton(dialog, firstText, 28, 130, 84, 26);
    PushButtonSystem* second = dialogButton(dialog, secondText, 115, 130, 84, 26);
    PushButtonSystem* cancel = dialogButton(dialog, cancelText, 202, 130, 84, 26);
    QObject* named[4] = {dialog, first, second, cancel};
    // Matched by position: two names reach the dialog and the first button, and a fifth is
    // ignored.
    for (int i = 0; i < 4 && i < names.size(); ++i)
        named[i]->setObjectName(names.at(i));
    // Both choices make exec return 1, so only the actions tell them apart. Slots run in
    // connection order: accept has hidden the dialog by the time the action runs, and exec returns
    // after the click is handled.
    connect(first, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(second, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (onFirst)
        connect(first, &QPushButton::clicked, dialog, [onFirst] { onFirst(); });
    if (onSecond)
        connect(second, &QPushButton::clicked, dialog, [onSecond] { onSecond(); });
    initTitleBar(dialog, title, 0, 0, 315, 194, styleDialog, true);

    messageLine(dialog, question, 0, 90, dialog->width(), 15);
    return runOnce(dialog);
}
