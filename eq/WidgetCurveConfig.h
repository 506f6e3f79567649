// EQ band panel of one channel: one editor per band, the row titles, the
// pass-through switch and the reset button.
#pragma once

#include <QMap>

#include <cstdint>

#include "Widget.h"

class Label;
class PushButtonSwitch;
class PushButtonSystem;
class WidgetCurveConfigItem;

class WidgetCurveConfig : public Widget {
    Q_OBJECT
public:
    static constexpr float BAND_Q = 4.3f;
    static const float defaultHz[31];

    WidgetCurveConfig(int address, int widgetNum, int bandCount, QWidget* parent = nullptr);
    ~WidgetCurveConfig() override;

    // Editors re-read the curve model; nothing is written.
    void updateFromCurve();
    // A channel block's bands (6-byte entries): every band switched on.
    void updateFromDevice(const std::uint8_t* bands, std::uint8_t passThrough);
    // A mode-file record's bands (14-byte entries); band switches stay.
    void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough);
    // A channel block's bands with the band switches left as they are.
    void updateBands(const std::uint8_t* bands, std::uint8_t passThrough);
    std::uint8_t peqPassValue() const;
    void setBalance(bool flag);
    void updateLanguageText();

    int bandCount() const { return m_bandCount; }
    // x of band k's editor in a panel of n bands.
    static int bandX(int k, int n) { return 38 + (k - 1) * (960 / n + 1); }
    WidgetCurveConfigItem* item(int band) const { return m_items.value(band, nullptr); }
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    PushButtonSystem* resetButton() const { return m_resetButton; }
    Label* title(int i) const { return m_titles[i]; }  // 0 number, 1 Q, 2 gain, 3 frequency

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    // Brackets the per-band evt_ConfigChanged of a whole-panel refresh: a
    // listener may leave work that only the last band leaves visible to the
    // close.
    void evt_ConfigBatch(bool open);
    void evt_ConfigLightChanged(int num, bool flag);
    void evt_PEQPASSChanged(int value);

public slots:
    void on_CurveChanged(int num);
    void on_EQButtonClick(int num);
    void on_valuePEQPASSChanged();
    void on_valueReset();
    void on_resetCurrent();
    void on_resetAll();

private:
    // Stores one band (a value that is no number keeps the band's own), lets
    // its editor re-read it and tells the graph.
    void applyBand(int band, float hz, float gain, float q, const char* source);
    // Channel-block entries, with or without switching the bands on first.
    void applyBlockBands(const std::uint8_t* bands, bool switchOn, std::uint8_t passThrough);

    PushButtonSwitch* m_passSwitch = nullptr;
    PushButtonSystem* m_resetButton = nullptr;
    Label* m_titles[4] = {};
    int m_firstBandId = 0;
    QMap<int, WidgetCurveConfigItem*> m_items;
    int m_bandCount = 0;
};
