#include "WidgetTitle.h"

#include "DialogRouteSetting.h"

WidgetTitle::WidgetTitle(QWidget* parent)
    : Widget(parent)
{
    resize(1200, 55);
    m_routeDialog = new DialogRouteSetting(nullptr);
    connect(m_routeDialog, &DialogRouteSetting::evt_dataChanged, this, &Widget::evt_dataChanged);
}

// The routing dialog has no parent: it goes with the title bar.
WidgetTitle::~WidgetTitle()
{
    delete m_routeDialog;
}

void WidgetTitle::setControlsEnabled(bool) {}
void WidgetTitle::setDspSwitch(std::uint8_t) {}
void WidgetTitle::showTips(int, const QString&) {}
void WidgetTitle::changeLogo() {}
void WidgetTitle::updateLanguageText(LANGUAGE_NUM) {}
void WidgetTitle::updateModuleInfo(const std::uint8_t*) {}
void WidgetTitle::setFirmwareVersion(const QString&) {}
void WidgetTitle::setSourceStatus(const std::uint8_t*) {}
void WidgetTitle::setSourceIndexes(int, int) {}

void WidgetTitle::setToneCode(int band, int code)
{
    if (band >= 0 && band < 3)
        m_toneCodes[band] = code;
}

int WidgetTitle::toneCode(int band) const
{
    return band >= 0 && band < 3 ? m_toneCodes[band] : 0;
}

void WidgetTitle::setRouteMask(int channel, std::uint8_t mask)
{
    m_routeDialog->setMask(channel, mask);
}

std::uint8_t WidgetTitle::routeMask(int channel) const
{
    return m_routeDialog->getMask(channel);
}

void WidgetTitle::setCurrentPreset(int) {}
void WidgetTitle::on_action_11SetUIValue(float) {}
void WidgetTitle::on_timeoutTips() {}
