// What the EQ band panels share: the band editors and their relays, the
// pass-through switch, the reset button and its question, the four row
// titles, and the slots the graph and these controls reach. Texts are
// translated in the context the derived class passes (its own name).
#pragma once

#include <QMap>
#include <QStringList>

#include <cstdint>

#include "Widget.h"

class CurveData;
class Label;
class PushButtonSwitch;
class PushButtonSystem;
class WidgetCurveConfigItem;

class WidgetCurveConfigBase : public Widget {
    Q_OBJECT
public:
    ~WidgetCurveConfigBase() override;

    // Editors re-read the curve model; nothing is written.
    void updateFromCurve();
    void setBalance(bool flag);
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
    // A band changed in the graph: its editor re-reads it and writes it.
    virtual void on_CurveChanged(int num);
    // A band's handle was pressed: its editor takes the focus.
    virtual void on_EQButtonClick(int num);
    void on_valuePEQPASSChanged();
    void on_valueReset();
    void on_resetCurrent();
    void on_resetAll();

protected:
    // context: translation context, a string that outlives the panel.
    WidgetCurveConfigBase(const char* context, int firstBandId, int channel, QWidget* parent);

    const char* translationContext() const { return m_context; }
    QString text(const char* source) const;

    // Band k's editor (AttributeId first band id + k - 1), filed under k.
    WidgetCurveConfigItem* addBand(int k);
    // Registers band k's point in the curve (when there is one) and sets its editor up.
    void initBand(CurveData* curve, int k, float hz, float q, int x);
    // Band k's editor's signals and writes go on as the panel's.
    void relayBand(int k);
    // The switch, the reset button, the four titles and the panel's sheet.
    void createControls(const int (&titleY)[4], const QString& titleStyle);
    // Bands 1..count join the page's arrow-key order, band count last.
    void storeFocus(int count);

    // Stores one band (a value that is no number keeps the band's own), lets
    // its editor re-read it and tells the graph.
    void applyBand(int band, float hz, float gain, float q, const char* source);
    // Bands 1..count from channel-block entries {float Hz, gain code, Q code},
    // each switched on first when switchOn.
    void applyBlockEntries(const std::uint8_t* bands, int count, bool switchOn, const char* source);
    // Bands 1..count from mode-file entries {byte, byte, float Hz, float dB, float Q}.
    void applyModeEntries(const std::uint8_t* bands, int count);
    void setTexts(const char* gainTitle, const char* freqTitle);

    // Object names of the reset question and its three buttons (none when empty).
    QStringList m_resetDialogNames;

private:
    // The switch, the reset button and the titles grow to their texts.
    void fitTexts();

    const char* m_context;
    int m_firstBandId;
    QMap<int, WidgetCurveConfigItem*> m_items;
    PushButtonSwitch* m_passSwitch = nullptr;
    PushButtonSystem* m_resetButton = nullptr;
    Label* m_titles[4] = {};
};
