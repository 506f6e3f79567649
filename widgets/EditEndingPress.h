// A mouse press outside a field being edited ends the edit: the field commits
// what was typed before the press reaches the control under it. When that
// commit moves the very control under the press (the paired slider's handle,
// an EQ handle), Qt would read the press against the control's new state: a
// slider pages toward where its handle was drawn, a handle is grabbed where
// it no longer is. Such a press is spent on ending the edit: it, and the
// moves and release of the same button, are eaten. Any other press goes on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QMouseEvent;

class EditEndingPress : public QObject {
    Q_OBJECT
public:
    // What a control under a press shows: its place in its window and, for
    // a slider, its position.
    struct Look {
        QRect place;
        int position = 0;
        bool operator==(const Look& o) const { return place == o.place && position == o.position; }
        bool operator!=(const Look& o) const { return !(*this == o); }
    };
    static Look lookOf(const QWidget* control);

    // The press now on its way to `control` (it took the keyboard from the
    // field before the press reached it) is eaten when it arrives.
    static void spendComingPress(QWidget* control);
    // The caller eats `press`, which it holds on `control`; the moves and
    // the release that follow it are eaten here.
    static void spendRestOf(QWidget* control, const QMouseEvent* press);

    // A press is awaited or being eaten.
    static bool busy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Awaiting, Eating };

    static EditEndingPress* instance();
    void arm(QWidget* control, State state, Qt::MouseButton button);
    void disarm();
    bool concerns(QObject* receiver) const;

    State m_state = State::Idle;
    QPointer<QWidget> m_control;
    Qt::MouseButton m_button = Qt::NoButton;
    unsigned m_serial = 0;
};
