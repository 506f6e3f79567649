// Crossover editor of one channel: a high-pass section (top) and a low-pass
// section (bottom), each with family, frequency and slope, the two curve
// points 2050 and 2049 they edit, and the function-mode and audio-type
// presets that set both filters at once.
#pragma once

#include <QList>

#include <array>
#include <cstdint>

#include "CurveInfo.h"
#include "Widget.h"

class Combobox;
class Label;
class PushButtonChoose;
class PushButtonSystem;
class WidgetSliderGroup;

class WidgetPass : public Widget {
    Q_OBJECT
public:
    // One filter as it is drawn and sent.
    struct FilterState {
        std::int32_t slope = SLOPE_24DB;       // PassSlope code
        std::int32_t family = PASS_LINKWITZ;   // PassFilterType, the combo index
        std::int32_t filterType = 0;           // FilterType drawn by the graph
        float q = 0.64f;                       // drawn Q of the family
    };

    WidgetPass(int hpfAttributeId, int channel, QWidget* parent = nullptr);

    // High-pass combo, high-pass field, low-pass combo, low-pass field.
    QList<QWidget*> getUIList();
    // Shows the model's two filters; writes nothing.
    void updateFromCurve();
    // Shows a 12-byte crossover block (device or mode file); writes nothing.
    void updateFromData(const std::uint8_t* record);
    void updateLanguageText();

    // Write the filter's present state as one crossover record.
    void sendHPF();
    void sendLPF();
    // Store the filter in the model, then write it.
    void passHighDataChanged();
    void passLowDataChanged();

    const FilterState& highPass() const { return m_high; }
    const FilterState& lowPass() const { return m_low; }
    float highFrequency() const { return m_highFreq; }
    float lowFrequency() const { return m_lowFreq; }
    WidgetSliderGroup* highEditor() const { return m_highEditor; }
    WidgetSliderGroup* lowEditor() const { return m_lowEditor; }
    Combobox* highFamily() const { return m_highCombo; }
    Combobox* lowFamily() const { return m_lowCombo; }
    PushButtonChoose* highSlopeButton() const { return m_highCurrent; }
    PushButtonChoose* lowSlopeButton() const { return m_lowCurrent; }

signals:
    void evt_drawOnPainting();
    void evt_ConfigPFChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_CurvePFChanged(int num);
    void on_EQButtonClick(int num);
    void on_freqTypeChanged(int index, int value);
    void on_funcModeChanged(int flag);

    void on_HPFSlopePushbuttonClick();
    void on_LPFSlopePushbuttonClick();
    // Slope by index 0..3 (12/24/36/48 dB); no control is connected to them.
    void on_currentIndex_1(int index);
    void on_currentIndex_3(int index);
    // Family chosen; with flag true only the graph is told.
    void on_currentIndex_2(int index, bool flag = false);
    void on_currentIndex_4(int index, bool flag = false);
    void on_HzChanged_1(float value);
    void on_HzChanged_2(float value);
    void on_leftClick_1();
    void on_rightClick_1();
    void on_leftClick_2();
    void on_rightClick_2();
    void on_highConfigLightChanged(bool flag);
    void on_lowConfigLightChanged(bool flag);

private:
    struct Section;
    Section section(bool high);
    void buildSection(bool high, int top);

    // Slope code 1/3/5/7 to button index 0..3, -1 for another code.
    static int slopeIndex(int code);
    void selectSlope(bool high, int index);
    void setFamily(bool high, int family);
    void stepFamily(bool high, int delta);
    void storePoint(bool high);
    void sendFilter(bool high);
    // Both editors show the two frequencies without a report; with narrow
    // the mutual limits are set again from them.
    void showFrequencies(bool viaCurve, bool narrow);
    // Full range while both editors are set, so no stale limit clamps them.
    void openLimits();
    void narrowLimits();

    int m_channel;
    Combobox* m_highCombo = nullptr;
    Combobox* m_lowCombo = nullptr;
    WidgetSliderGroup* m_highEditor = nullptr;
    WidgetSliderGroup* m_lowEditor = nullptr;
    std::array<PushButtonChoose*, 4> m_highSlopes{};
    std::array<PushButtonChoose*, 4> m_lowSlopes{};
    PushButtonChoose* m_highCurrent = nullptr;
    PushButtonChoose* m_lowCurrent = nullptr;
    PushButtonSystem* m_highLeft = nullptr;
    PushButtonSystem* m_highRight = nullptr;
    PushButtonSystem* m_lowLeft = nullptr;
    PushButtonSystem* m_lowRight = nullptr;
    Label* m_highTypeLabel = nullptr;
    Label* m_lowTypeLabel = nullptr;
    Label* m_highSlopeLabel = nullptr;
    Label* m_lowSlopeLabel = nullptr;
    Label* m_highLabel = nullptr;
    Label* m_lowLabel = nullptr;
    FilterState m_high;
    FilterState m_low;
    float m_highFreq = 0;
    float m_lowFreq = 0;
    int m_hpfAttributeId;
    int m_dataType;
};
