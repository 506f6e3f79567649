// The output channel strips with their pair links.
#pragma once

#include <cstdint>

#include "GlobalConstants.h"
#include "UIGlobalConfig.h"
#include "Widget.h"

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

    void setFrontLink(std::uint8_t value);
    void setRearLink(std::uint8_t value);
    void setBassLink(std::uint8_t value);
    void setFrontLinkIndex(int index);
    void setRearLinkIndex(int index);
    void setBassLinkIndex(int index);
    void setLinkWhole(int W);
    void refreshSelection();
    void resetLinks();

signals:
    void evt_channelChecked(int num);
    void evt_funcModeChanged(int flag);

public slots:
    void on_carChecked(int num);
    void on_linkWholeChanged(CONFIG_LINK_DEBUG value);
    void on_funcModeChanged(int flag);
};
