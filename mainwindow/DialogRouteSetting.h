// Input-to-output routing matrix: one switch per input (rows INA..INF) and
// output (columns CH1..CH6 and CH7/8). A column is one byte on the device,
// the mask of the inputs switched on (bit k = input INA + k); a click writes
// the whole column. Rows and columns shown depend on the model code; hidden
// switches keep their state and still count in the masks.
#pragma once

#include <cstdint>

#include "DeviceRecords.h"
#include "Dialog.h"

class Label;
class PushButtonSwitch;
class PushButtonTitle;

class DialogRouteSetting : public Dialog {
    Q_OBJECT
public:
    static constexpr int INPUT_COUNT = 6;
    static constexpr int OUTPUT_COUNT = OUTPUT_CHANNEL_COUNT;

    explicit DialogRouteSetting(QWidget* parent = nullptr);

    // Size, style, frameless flag, then the title strip and close button
    // (made once, placed again on every call). x and y are not used.
    static void initTitleBar(DialogRouteSetting* dialog, const QString& title, int x, int y, int w, int h,
                             const QString& style, bool frameless);

    // Column of channel 1..7 from a device or file mask (bits 6 and 7 are not
    // read); other channels: nothing. No write, no signal.
    void setMask(int channel, std::uint8_t mask);
    // The column mask of channel 1..7; 0 for other channels.
    std::uint8_t getMask(int channel) const;
    void updateLanguageText();
    // Shows the rows and columns of the present model code.
    void updateLayout();

    // The switch of input row (0 = INA) and output column (0 = CH1).
    PushButtonSwitch* routeSwitch(int row, int column) const;

signals:
    void evt_dataChanged(RequestData* data);

public slots:
    void on_SwitchChangedCH1();
    void on_SwitchChangedCH2();
    void on_SwitchChangedCH3();
    void on_SwitchChangedCH4();
    void on_SwitchChangedCH5();
    void on_SwitchChangedCH6();
    void on_SwitchChangedCH7();

private:
    void writeColumn(int column);
    void showRows(int rows, bool seventhColumn);

    Label* titleLabel = nullptr;
    PushButtonTitle* closeButton = nullptr;
    Label* verticalLine = nullptr;
    Label* horizontalLine = nullptr;
    Label* inputLabel = nullptr;
    Label* outputLabel = nullptr;
    Label* rowLabel[INPUT_COUNT] = {};
    Label* columnLabel[OUTPUT_COUNT] = {};
    PushButtonSwitch* m_routeSwitch[INPUT_COUNT][OUTPUT_COUNT] = {};
};
