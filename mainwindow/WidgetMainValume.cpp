#include "WidgetMainValume.h"

WidgetMainValume::WidgetMainValume(QWidget* parent)
    : Widget(parent)
{
    resize(100, 233);
}

void WidgetMainValume::setLevel(float) {}
void WidgetMainValume::setMute(std::uint8_t) {}
void WidgetMainValume::updateLanguageText() {}
void WidgetMainValume::getUIList(QList<QWidget*>&) {}
bool WidgetMainValume::isMuted() const { return false; }
float WidgetMainValume::level() const { return 0; }
