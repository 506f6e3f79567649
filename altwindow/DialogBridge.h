// The bridge dialog: one switch per output pair (CH1+CH2 .. CH7+CH8). Every
// toggle goes at once to the program-wide bridgeFlags; the opener adds the OK
// and Cancel buttons and acts on acceptance.
#pragma once

#include "Dialog.h"
#include "PushButtonSwitch.h"

class DialogBridge : public Dialog {
    Q_OBJECT
public:
    explicit DialogBridge(QWidget* parent = nullptr);

    // x and y are not used (the window system places the dialog).
    static void initTitleBar(QDialog* dialog, const QString& title, int x, int y, int w, int h,
                             const QString& style, bool frameless);

    int bridge12() const { return m_bridge[0]; }
    int bridge34() const { return m_bridge[1]; }
    int bridge56() const { return m_bridge[2]; }
    int bridge78() const { return m_bridge[3]; }

    PushButtonSwitch* pairSwitch(int pair) const { return m_switch[pair]; }  // 0..3
    Label* titleLabel() const { return m_titleLabel; }
    PushButtonTitle* closeButton() const { return m_closeButton; }

public slots:
    void on_Ch1SwitchChanged();
    void on_Ch3SwitchChanged();
    void on_Ch5SwitchChanged();
    void on_Ch7SwitchChanged();

private:
    void pairChanged(int pair);
    void fitCaptions();

    Label* m_titleLabel = nullptr;
    PushButtonTitle* m_closeButton = nullptr;
    PushButtonSwitch* m_switch[4] = {};
    int m_bridge[4] = {};
};
