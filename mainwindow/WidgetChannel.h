// The output channel strips with their pair links. The links decide whose
// level is written when a linked strip moves (only the basis channel's),
// which strips follow on screen, which curves are linked and how the strips
// are highlighted.
#pragma once

#include <QMap>

#include <cstdint>

#include "GlobalConstants.h"
#include "UIGlobalConfig.h"
#include "Widget.h"

class Combobox;
class Label;
class WidgetChannelItem;

// Stored pair links, each naming the basis channel of its pair.
enum PairLinkState : int {
    LINK_NONE = 0,
    LINK_CH1 = 5,
    LINK_CH2 = 6,
    LINK_CH3 = 7,
    LINK_CH4 = 8,
    LINK_CH5 = 9,
    LINK_CH6 = 10,
};

class WidgetChannel : public Widget {
    Q_OBJECT
public:
    explicit WidgetChannel(QWidget* parent = nullptr);

    void updateLayout();
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);
    void getUIList(QList<QWidget*>& list);

    void setMute(int ch, std::uint8_t value);
    void setPhase(int ch, std::uint8_t value);
    void setLevel(int ch, float dB);
    std::uint8_t getMute(int ch) const;
    std::uint8_t getPhase(int ch) const;
    float getLevel(int ch) const;

    // Pair links from the device (0 off, 1 first, 2 second channel is the
    // basis): state, curve groups and highlight; no write, no selection.
    void setFrontLink(std::uint8_t value);
    void setRearLink(std::uint8_t value);
    void setBassLink(std::uint8_t value);
    // The comboboxes show a device value without a signal.
    void setFrontLinkIndex(int index);
    void setRearLinkIndex(int index);
    void setBassLinkIndex(int index);
    // Whole-car link from the device or a reset.
    void setLinkWhole(int W);
    void refreshSelection();
    // Writes the four link parameters (29..32) with 0.
    void resetLinks();

    // Writes the level of channel ch (1..7; others write nothing).
    void writeLevel(int ch, float value);
    // The level rule for strip c with its present level.
    void applyLevelLink(int c);

    WidgetChannelItem* item(int ch) const { return m_itemMap.value(ch, nullptr); }
    WidgetChannelItem* currentItem() const { return m_currentItem; }
    int currentChannel() const;
    int frontLink() const { return m_linkFront; }
    int rearLink() const { return m_linkRear; }
    int bassLink() const { return m_linkBass; }

signals:
    void evt_channelChecked(int num);
    void evt_funcModeChanged(int flag);

public slots:
    void on_valueChanged(float value);
    void on_channelChecked(int num);
    void on_carChecked(int num);
    void on_currentIndexFront(int num);
    void on_currentIndexMiddle(int num);
    void on_currentIndexBehind(int num);
    void on_linkWholeChanged(CONFIG_LINK_DEBUG value);
    void on_funcModeChanged(int flag);

private:
    struct Pair {
        int first;       // the pair's channels
        int second;
        int firstState;  // PairLinkState of each basis
        int secondState;
        int attributeId;
        bool followsWhole;  // dropped while the whole-car link is on
        const char* slotName;
    };
    static const Pair FRONT;
    static const Pair REAR;
    static const Pair BASS;

    int& stateOf(const Pair& pair);
    static int basisOf(const Pair& pair, int state);
    // The state a combobox index (0 off, 1 first, 2 second) stands for.
    static int stateFor(const Pair& pair, int index);
    // The whole-car basis 1..4, 0 when off (or not a valid basis).
    static int wholeLink();

    // Writes the basis channel's level and shows it on the linked strips.
    void applyLevel(int c, float v);
    void levelPairRule(int c, float v, const Pair& pair);
    void showLevel(int ch, float v);
    void highlightLinks(int ch);
    void select(int ch);
    void setPairGroups(const Pair& pair, int group);
    void userPairLink(const Pair& pair, int num);
    void devicePairLink(const Pair& pair, std::uint8_t value);
    void applyWholeLink(int W, bool byUser);
    void setComboIndex(Combobox* combo, int index, const char* what);
    void writeByte(int id, std::uint8_t value);
    void setComboTexts();

    QMap<int, WidgetChannelItem*> m_itemMap;
    WidgetChannelItem* m_items[OUTPUT_CHANNEL_COUNT] = {};
    WidgetChannelItem* m_currentItem = nullptr;
    Label* m_labelFront = nullptr;
    Label* m_labelRear = nullptr;
    Label* m_labelBass = nullptr;
    Combobox* m_comboFront = nullptr;
    Combobox* m_comboRear = nullptr;
    Combobox* m_comboBass = nullptr;
    int m_linkFront = LINK_NONE;
    int m_linkRear = LINK_NONE;
    int m_linkBass = LINK_NONE;
};
