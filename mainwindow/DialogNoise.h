// Noise-gate dialog: switch and automatic threshold.
#pragma once

#include "Dialog.h"

class DialogNoise : public Dialog {
    Q_OBJECT
public:
    explicit DialogNoise(int switchValue, QWidget* parent = nullptr);

signals:
    void evt_noiseEnable(int value);
    void evt_noiseAuto();
};
