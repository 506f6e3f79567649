#include "WidgetChannel.h"

#include <limits>

WidgetChannel::WidgetChannel(QWidget* parent)
    : Widget(parent)
{
    resize(692, 233);
}

void WidgetChannel::updateLayout() {}
void WidgetChannel::updateLanguageText(LANGUAGE_NUM) {}
void WidgetChannel::getUIList(QList<QWidget*>&) {}
void WidgetChannel::setMute(int, std::uint8_t) {}
void WidgetChannel::setPhase(int, std::uint8_t) {}
void WidgetChannel::setLevel(int, float) {}
std::uint8_t WidgetChannel::getMute(int) const { return 0; }
std::uint8_t WidgetChannel::getPhase(int) const { return 0; }
float WidgetChannel::getLevel(int) const { return std::numeric_limits<float>::quiet_NaN(); }
void WidgetChannel::setFrontLink(std::uint8_t) {}
void WidgetChannel::setRearLink(std::uint8_t) {}
void WidgetChannel::setBassLink(std::uint8_t) {}
void WidgetChannel::setFrontLinkIndex(int) {}
void WidgetChannel::setRearLinkIndex(int) {}
void WidgetChannel::setBassLinkIndex(int) {}
void WidgetChannel::setLinkWhole(int) {}
void WidgetChannel::refreshSelection() {}
void WidgetChannel::resetLinks() {}
void WidgetChannel::on_carChecked(int) {}
void WidgetChannel::on_linkWholeChanged(CONFIG_LINK_DEBUG) {}
void WidgetChannel::on_funcModeChanged(int) {}
