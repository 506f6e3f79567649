// Editor of one parametric EQ band: band number, Q, gain (field and vertical
// slider), frequency and an on/off switch. A user change goes into the band's
// curve point first, then to the graph, then to the device as one band record.
#pragma once

#include <QList>

#include "StyleSheets.h"
#include "Widget.h"

class Label;
class LineEditNum;
class PushButtonSwitch;
class Slider;
class CurveDataManager;

class WidgetCurveConfigItem : public Widget {
    Q_OBJECT
public:
    static constexpr float Q_MIN = 0.4f;
    static constexpr float Q_MAX = 15.0f;
    static constexpr float GAIN_MIN = -12.0f;
    static constexpr float GAIN_MAX = 12.0f;
    static constexpr float HZ_MIN = 19.7f;
    static constexpr float HZ_MAX = 20600.0f;

    WidgetCurveConfigItem(int attributeId, int channel, QWidget* parent = nullptr);

    // Places the item and sets its controls up for band `band`. Empty styles
    // leave the look to a sheet of an ancestor (see bandEditorSheet).
    static void initItem(WidgetCurveConfigItem* item, int band, float hz, float q, int x, int y, int w, int h,
                         const QString& sliderStyle, const QString& fieldStyle, const QString& sliderActiveStyle,
                         const QString& labelStyle = styleLabel);
    // One sheet for a panel of editors set up with empty styles: the slider,
    // field and label sheets, their selectors limited to band editors.
    static QString bandEditorSheet(const QString& sliderStyle, const QString& fieldStyle, const QString& labelStyle);

    // Stores a band's values in its curve point as a panel refresh does; a
    // value that is no number keeps the point's own (logged with `source`).
    static void storeBandValues(int channel, int band, float hz, float gain, float q, const char* source);

    // The band record with the fields' values; a band that is off sends gain 0.
    void sendBand();
    void sendBandGain(float gain);
    void setBalance(bool on);
    void switchOn();
    QList<QWidget*> getUIList();
    void setSliderActive(bool active);

    int attributeId() const { return m_attributeId; }
    int band() const { return m_band; }
    int channel() const { return m_channel; }
    bool isOn() const;
    LineEditNum* qField() const { return m_qField; }
    LineEditNum* gainField() const { return m_gainField; }
    LineEditNum* hzField() const { return m_hzField; }
    Slider* gainSlider() const { return m_slider; }
    PushButtonSwitch* bandSwitch() const { return m_switch; }
    Label* numberLabel() const { return m_label; }

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);
    void evt_itemActivate();

public slots:
    void on_LineEditGainChanged(double value);
    void on_LineEditQChanged(double value);
    void on_LineEditHzChanged(double value);
    void on_SliderChanged(double value);
    void on_checkSwitchChanged();
    void on_CurveChanged(bool isSend);
    void on_itemEditActivate(bool flag);
    void on_itemEQButtonActivate();
    void on_itemSliderActivate();

private:
    // Model first, then the graph, then the device.
    void applyEdit(float q, float gain, float hz);
    void storePoint(float q, float gain, float hz);

    Slider* m_slider = nullptr;
    LineEditNum* m_qField = nullptr;
    LineEditNum* m_gainField = nullptr;
    LineEditNum* m_hzField = nullptr;
    Label* m_label = nullptr;
    int m_attributeId = 0;
    QList<QWidget*> m_uiList;
    CurveDataManager* m_registry = nullptr;
    int m_band = 0;
    int m_channel = 0;
    int m_dataType = DATA_TYPE_PEQ_BAND;
    PushButtonSwitch* m_switch = nullptr;
};
