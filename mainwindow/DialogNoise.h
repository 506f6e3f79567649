// Noise-gate dialog: the gate's on/off switch (0 on, 1 off) and the button
// that asks for the threshold to be set automatically. It holds no device
// state: it shows the value it is given and reports the user's actions.
#pragma once

#include "Dialog.h"

class Label;
class PushButtonSwitchText;
class PushButtonSystem;
class PushButtonTitle;

class DialogNoise : public Dialog {
    Q_OBJECT
public:
    // Noise-gate value of the switch: 0 on, 1 off.
    static constexpr int NOISE_GATE_ON = 0;
    static constexpr int NOISE_GATE_OFF = 1;

    // The switch starts on unless switchValue is 1.
    explicit DialogNoise(int switchValue, QWidget* parent = nullptr);

signals:
    void evt_noiseEnable(int value);
    void evt_noiseAuto();

public slots:
    void on_noiseEnableClick();
    void on_noiseAutoClick();

private:
    // Auto button usable and hint shown only while the gate is on.
    void showGateState(int value);

    Label* m_textLabel = nullptr;
    Label* m_hintLabel = nullptr;
    PushButtonSwitchText* m_switch = nullptr;
    PushButtonSystem* m_autoButton = nullptr;
    Label* m_titleLabel = nullptr;
    PushButtonTitle* m_closeButton = nullptr;
};
