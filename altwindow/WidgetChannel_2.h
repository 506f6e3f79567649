// The alternate window's channel panel: seven strips CH1..CH7, one of them
// current. Level links are the link groups of the curve registry; bridged
// pairs are the program-wide bridgeFlags. The panel writes the levels a
// change reaches, the link mask (AttributeId 33) and the bridge mask (40).
#pragma once

#include <QMap>

#include <array>
#include <cstdint>

#include "WidgetChannelItem_2.h"

class WidgetChannel_2 : public Widget {
    Q_OBJECT
public:
    // 7 little-endian 16-bit words: word k for channel k+1, bit j for channel j+1.
    using ChannelMask = std::array<std::uint16_t, 7>;
    static constexpr int MASK_BYTES = 14;
    static ChannelMask identityMask();

    explicit WidgetChannel_2(QWidget* parent = nullptr);

    void getUIList(QList<QWidget*>& list) const;
    void updateLanguageText();
    void clearLinks();
    void sendLinkMask();

    void setAudioType(int ch, int type);
    void setMute(int ch, int value);
    void setPhase(int ch, int value);
    void setLevel(int ch, float dB);
    int getMute(int ch) const;
    int getPhase(int ch) const;
    int getAudioType(int ch) const;
    float getLevel(int ch) const;

    // Not called by the window.
    void refreshCurrent();
    void setLinkMask(const std::uint8_t* mask);
    void setBridgeMask(const std::uint8_t* mask);
    void setChannelTextA(int ch);
    void setChannelTextB(int ch);

    WidgetChannelItem_2* item(int ch) const { return itemMap.value(ch, nullptr); }
    WidgetChannelItem_2* current() const { return currentItem; }
    ChannelMask linkMaskWords() const { return linkMask; }
    ChannelMask bridgeMaskWords() const { return bridgeMask; }

signals:
    void evt_channelChecked(int num);
    void evt_freqTypeChanged(int index, int value);

public slots:
    void on_valueChanged(float value);
    void on_channelChecked(int num);
    void on_carChecked(int num);
    void on_linkChanged(int value);
    void on_freqTypeChanged(int index, int value);
    void on_bridgeChanged();

private:
    void sendChannelDB(int ch, float dB);
    void sendMask(int id, const ChannelMask& mask);
    void sendBridgeMask(const int* flags);
    void applyBridge(const int* flags);
    void refreshStrips(int ch);

    QMap<int, WidgetChannelItem_2*> itemMap;
    WidgetChannelItem_2* currentItem = nullptr;
    ChannelMask linkMask;
    ChannelMask bridgeMask;
};
