// The preset-slot dialog behind the alternate title bar's Save and Call
// buttons: six device slots M1..M6 and a mode file on the computer. It only
// reports the choice (evt_modeClick or evt_click); the opener acts on it.
#pragma once

#include "Dialog.h"
#include "PushButtonChoose.h"

constexpr int DIALOG_MODE_LOAD = 0x5501;
constexpr int DIALOG_MODE_SAVE = 0x5502;

class DialogMode : public Dialog {
    Q_OBJECT
public:
    explicit DialogMode(QWidget* parent = nullptr);

    // x and y are not used (the window system places the dialog).
    static void init(DialogMode* dialog, int kind, int slot, const QString& title, const QString& slotCaption,
                     const QString& fileCaption, const QString& buttonText, int x, int y, int w, int h,
                     const QString& style, bool frameless);

    int kind() const { return m_kind; }
    PushButtonChoose* slotButton(int n) const { return m_slots[n - 1]; }  // 1..6
    PushButtonChoose* selectedSlot() const { return m_selected; }
    PushButtonSystem* fileButton() const { return m_fileButton; }
    Label* titleLabel() const { return m_titleLabel; }
    PushButtonTitle* closeButton() const { return m_closeButton; }
    Label* slotCaption() const { return m_slotCaption; }
    Label* fileCaption() const { return m_fileCaption; }

signals:
    void evt_click(QString str);
    void evt_modeClick(int num);

public slots:
    void on_click();
    void on_modeClick();

private:
    void selectSlot(PushButtonChoose* button);

    int m_kind = 0;
    Label* m_titleLabel = nullptr;
    PushButtonTitle* m_closeButton = nullptr;
    Label* m_slotCaption = nullptr;
    Label* m_divider = nullptr;
    Label* m_fileCaption = nullptr;
    PushButtonChoose* m_slots[6] = {};
    PushButtonChoose* m_selected = nullptr;
    PushButtonSystem* m_fileButton = nullptr;
};
