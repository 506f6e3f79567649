// Input-to-output routing matrix.
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "DeviceRecords.h"

class DialogRouteSetting : public Dialog {
    Q_OBJECT
public:
    explicit DialogRouteSetting(QWidget* parent = nullptr);

    static void initTitleBar(DialogRouteSetting* dialog, const QString& title, int x, int y, int w, int h,
                             const QString& style, bool frameless);

    void setMask(int channel, std::uint8_t mask);
    std::uint8_t getMask(int channel) const;
    void updateLanguageText();
    void updateLayout();

signals:
    void evt_dataChanged(RequestData* data);

private:
    std::uint8_t m_masks[OUTPUT_CHANNEL_COUNT] = {};
};
