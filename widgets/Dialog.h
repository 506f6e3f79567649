// Dialog base, the message-box frame and its three layouts (notice,
// confirmation, three choices).
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "Label.h"
#include "PushButton.h"

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr) : QDialog(parent, Qt::WindowFlags()) {}

    // Resizes and styles a dialog, frameless when asked (the window system
    // places it).
    static void frame(QDialog* dialog, int w, int h, const QString& style, bool frameless);

    // A 37-pixel title strip across the top and a 22 x 22 close button at its
    // right end, which rejects the dialog.
    struct TitleStrip {
        Label* label;
        PushButtonTitle* close;
    };
    static TitleStrip addTitleStrip(QDialog* dialog, const QString& title);

protected:
    // Hidden, it tells its widgets the pointer left them (HoverRelease): the
    // window system would not, and a button would show its hover look when
    // the dialog comes back.
    void hideEvent(QHideEvent* event) override;
};

// Frameless dialog with a 37-pixel title strip and a small close button.
class DialogReset : public Dialog {
    Q_OBJECT
public:
    explicit DialogReset(QWidget* parent = nullptr) : Dialog(parent) {}

    // Resizes the dialog (x and y are not used: the window system places it),
    // styles it, makes it frameless when asked, and adds the title strip and
    // the close button, which rejects.
    static void initTitleBar(DialogReset* dialog, const QString& title, int x, int y, int w, int h,
                             const QString& style, bool frameless);

    // The three message layouts. Each builds its dialog with `parent` as
    // parent, runs it modally and schedules it for deletion; the result is
    // that of exec (1 accepted, 0 rejected or closed). Texts are passed
    // already translated in the caller's context.

    // Notice, 315 x 130: one centred line, only the close button.
    static int showNotice(QWidget* parent, const QString& title, const QString& text, int lineHeight = 20);

    // Confirmation, 315 x 194: the question, an optional left-aligned warning
    // line (none when `warning` is empty), OK (accepts) and Cancel (rejects).
    static int showConfirm(QWidget* parent, const QString& title, const QString& question,
                           const QString& okText, const QString& cancelText,
                           const QString& warning = QString());

    // Three choices, 315 x 194: two choices that accept and then run their
    // action (during the click, before exec returns), and Cancel. `names`,
    // when given, are the object names of the dialog, the first, the second
    // and the cancel button.
    static int showChoice(QWidget* parent, const QString& title, const QString& question,
                          const QString& firstText, const QString& secondText, const QString& cancelText,
                          const std::function<void()>& onFirst, const std::function<void()>& onSecond,
                          const QStringList& names = QStringList());

    Label* titleLabel = nullptr;
    PushButtonTitle* closeButton = nullptr;
};
