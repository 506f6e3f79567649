// A widget learns that the pointer left it only from the events of its own
// window. A window hidden under the pointer, or a pop-up menu that took the
// pointer's moves while it was open, leaves the widget the pointer was on in
// its hover look until the pointer passes over it again. These tell such a
// widget that the pointer left it.
#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

class HoverRelease : public QObject {
    Q_OBJECT
public:
    // Every one of `widget` and its children that is under the pointer is
    // told the pointer left: WA_UnderMouse cleared, Leave (and HoverLeave
    // where hover events are on) sent, repainted.
    static void release(QWidget* widget);

    // From this call on, whenever `window` is hidden, its widgets are
    // released.
    static void onHide(QWidget* window);

    // From this call on, whenever the menu of `button` has closed with the
    // pointer off the button, the button is released. Call after setMenu.
    static void afterMenu(QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Watches `watched` (as its child) for its Hide and releases `target`
    // then, unless the pointer is on `target` and `target` is shown.
    HoverRelease(QWidget* watched, QWidget* target);

    QPointer<QWidget> m_target;
};
