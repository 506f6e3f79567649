// Crossover editor of one channel: high-pass and low-pass filter.
#pragma once

#include <cstdint>

#include "Widget.h"

class WidgetPass : public Widget {
    Q_OBJECT
public:
    WidgetPass(int address, int widgetNum, QWidget* parent = nullptr);

    QList<QWidget*> getUIList();
    void updateFromCurve();
    void updateFromData(const std::uint8_t* record);
    void updateLanguageText();

signals:
    void evt_drawOnPainting();
    void evt_ConfigPFChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_CurvePFChanged(int num);
    void on_EQButtonClick(int num);
    void on_freqTypeChanged(int index, int value);
    void on_funcModeChanged(int flag);
};
