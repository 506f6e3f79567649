// The two EQ band panels with a fixed set of 15 bands at fixed frequencies
// and places (WidgetCurveConfig_2, WidgetCurveConfig_3). They play the role
// of WidgetCurveConfig, with its pass-through switch, reset dialog and
// signals; they differ in their titles, their keyboard-focus order and how
// they read a mode file. No page of the program builds them.
#pragma once

#include <QMap>

#include <cstdint>

#include "Widget.h"

class Label;
class PushButtonSwitch;
class PushButtonSystem;
class WidgetCurveConfigItem;

class WidgetCurveConfigFixed : public Widget {
    Q_OBJECT
public:
    static constexpr int BAND_COUNT = 15;
    static constexpr float BAND_Q = 2.3f;
    static const float bandHz[BAND_COUNT];
    static const int bandX[BAND_COUNT];

    ~WidgetCurveConfigFixed() override;

    void updateFromCurve();
    void setBalance(bool flag);
    // Entries of 14 bytes {byte, byte, float Hz, float, float}; how the two
    // floats are read is the variant's.
    virtual void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough) = 0;
    // 15 entries of 6 bytes {float Hz, gain code, Q code}; band switches stay.
    void updateBands(const std::uint8_t* bands, std::uint8_t passThrough);
    virtual void updateLanguageText() = 0;
    std::uint8_t peqPassValue() const;

    WidgetCurveConfigItem* item(int band) const { return m_items.value(band, nullptr); }
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    PushButtonSystem* resetButton() const { return m_resetButton; }
    Label* title(int i) const { return m_titles[i]; }  // 0 number, 1 Q, 2 gain, 3 frequency

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);
    void evt_PEQPASSChanged(int value);

public slots:
    void on_valuePEQPASSChanged();
    void on_valueReset();
    void on_resetCurrent();
    void on_resetAll();
    void on_CurveChanged(int num);
    virtual void on_EQButtonClick(int num);

protected:
    struct Layout {
        const char* context;       // translation context: the class's name
        const QString* titleStyle;
        int titleY[4];
        int focusBands;            // bands handed to the page's arrow-key order
    };
    WidgetCurveConfigFixed(int firstBandId, int channel, const Layout& layout, QWidget* parent);

    QString text(const char* source) const;
    // Stores the band's values (non-finite ones keep what the band holds),
    // lets its editor re-read them and tells the graph.
    void applyBand(int band, float hz, float gain, float q, const char* source);
    // The switch takes the bypass value; the panel announces a whole change.
    void finishBands(std::uint8_t passThrough);
    void setTexts(const char* gainTitle, const char* freqTitle);

private:

    const char* m_context;
    int m_firstBandId;
    QMap<int, WidgetCurveConfigItem*> m_items;
    PushButtonSwitch* m_passSwitch = nullptr;
    PushButtonSystem* m_resetButton = nullptr;
    Label* m_titles[4] = {};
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
