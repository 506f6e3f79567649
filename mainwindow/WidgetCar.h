// Car picture with the channel dots, the seven delay editors, the unit
// buttons (ms, cm, inch) and the graphic delay pad that can take the car
// picture's place. Delays are kept in milliseconds, always a whole number of
// DELAY_STEP_MS steps; a changed delay is written as the channel's delay
// parameter, a changed unit as the delay-unit parameter.
#pragma once

#include <QList>
#include <QMap>

#include "GlobalConstants.h"
#include "Widget.h"
#include "WidgetDelayPic.h"

class Label;
class LineEditNum;
class PushButtonChoose;

// Display unit of the delays (the byte of the delay-unit parameter).
enum DELAY_UNIT : int {
    UNIT_MS = 0,
    UNIT_CM = 1,
    UNIT_IN = 2,
};

// Editor ranges per unit (maximum; the minimum is 0).
constexpr float DELAY_MAX_MS = 10.0f;
constexpr float DELAY_MAX_CM = 340.17f;
constexpr float DELAY_MAX_INCH = 133.86f;

class WidgetCar : public Widget {
    Q_OBJECT
public:
    explicit WidgetCar(QWidget* parent = nullptr);

    // Unit code from the device (0 ms, 1 cm, 2 inch); other codes are
    // ignored. Writes nothing.
    void setDelayUnit(int unit);
    // Stores the delay of channel 1..7 rounded to the step and shows it;
    // writes it only when `send` is true (the pad). Other channels and
    // non-finite values are ignored.
    void setDelay(int channel, float ms, bool send);
    // The stored delay of channel 1..7 with one decimal; 0 for other channels.
    float getDelay(int channel) const;
    // Shows the CH7 editor and dot for models 17 and 51, hides them for 34.
    void updateLayout();
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);
    // Appends the seven editors, CH1 to CH7.
    void getUIList(QList<QWidget*>& list);

    // The delay picture, repainted after a model change.
    WidgetDelayPic* delayPicture() const { return m_delayPic; }

    int unit() const { return m_unit; }
    // The stored delay of channel 1..7 in ms as kept (0 for other channels).
    float storedDelay(int channel) const;
    // The channel whose dot is highlighted.
    int currentChannel() const;
    bool isGraphicMode() const;

    // Conversions (results as floats).
    static float roundToStep(float ms);
    static float msToCm(float ms);
    static float msToInch(float ms);
    static float cmToMs(float cm);
    static float inchToMs(float inch);
    static float cmToInch(float cm);
    static float inchToCm(float inch);

signals:
    void evt_channelChecked(int num);

public slots:
    void on_click();
    void on_click_2();
    void on_channelChecked(int num);
    void on_LineEditChanged(float value);
    void on_delayChanged(int flag);
    void on_delayReset();
    void on_delayMoveChanged(int id, float value);

private:
    void applyDelayUnit(int unit);
    void editorChanged(int index, float value);
    void chooseUnitButton(PushButtonChoose* button);
    void emitDelay(int channel, float ms);

    QMap<int, PushButtonChoose*> m_channelButtons;
    QMap<int, PushButtonChoose*> m_unitButtons;
    QList<LineEditNum*> m_editors;
    int m_unit = UNIT_MS;
    float m_delays[OUTPUT_CHANNEL_COUNT] = {};
    PushButtonChoose* m_cmButton = nullptr;
    PushButtonChoose* m_msButton = nullptr;
    PushButtonChoose* m_inchButton = nullptr;
    PushButtonChoose* m_currentUnitButton = nullptr;
    Label* m_cmLabel = nullptr;
    Label* m_msLabel = nullptr;
    Label* m_inchLabel = nullptr;
    PushButtonChoose* m_currentChannelButton = nullptr;
    Label* m_carPicture = nullptr;
    WidgetDelayPic* m_delayPic = nullptr;
};
