// The two EQ band panels with a fixed set of 15 bands at fixed frequencies
// and places (WidgetCurveConfig_2, WidgetCurveConfig_3). They play the role
// of WidgetCurveConfig, with its pass-through switch, reset dialog and
// signals; they differ in their titles, their keyboard-focus order and how
// they read a mode file. No page of the program builds them.
#pragma once

#include <cstdint>

#include "WidgetCurveConfigBase.h"

class WidgetCurveConfigFixed : public WidgetCurveConfigBase {
    Q_OBJECT
public:
    static constexpr int BAND_COUNT = 15;
    static constexpr float BAND_Q = 2.3f;
    static const float bandHz[BAND_COUNT];
    static const int bandX[BAND_COUNT];

    // Entries of 14 bytes {byte, byte, float Hz, float, float}; how the two
    // floats are read is the variant's.
    virtual void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough) = 0;
    // 15 entries of 6 bytes {float Hz, gain code, Q code}; band switches stay.
    void updateBands(const std::uint8_t* bands, std::uint8_t passThrough);
    virtual void updateLanguageText() = 0;

protected:
    struct Layout {
        const char* context;       // translation context: the class's name
        const QString* titleStyle;
        int titleY[4];
        int focusBands;            // bands handed to the page's arrow-key order
    };
    WidgetCurveConfigFixed(int firstBandId, int channel, const Layout& layout, QWidget* parent);

    // The switch takes the bypass value; the panel announces a whole change.
    void finishBands(std::uint8_t passThrough);
};

class WidgetCurveConfig_2 : public WidgetCurveConfigFixed {
    Q_OBJECT
public:
    WidgetCurveConfig_2(int firstBandId, int channel, QWidget* parent = nullptr);

    // 15 entries: Hz, gain dB and Q as floats.
    void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough) override;
    void updateLanguageText() override;

public slots:
    void on_EQButtonClick(int num) override;
};

class WidgetCurveConfig_3 : public WidgetCurveConfigFixed {
    Q_OBJECT
public:
    WidgetCurveConfig_3(int firstBandId, int channel, QWidget* parent = nullptr);

    // 10 entries: Hz, then the gain and Q codes held as floats
    // (gain = (g - 120) / 10, Q = q / 10); bands 11..15 are not touched.
    void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough) override;
    void updateLanguageText() override;
};
