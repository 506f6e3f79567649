#include "DialogRouteSetting.h"

DialogRouteSetting::DialogRouteSetting(QWidget* parent)
    : Dialog(parent)
{
}

void DialogRouteSetting::initTitleBar(DialogRouteSetting* dialog, const QString&, int, int, int w, int h,
                                      const QString& style, bool frameless)
{
    dialog->resize(w, h);
    dialog->setStyleSheet(style);
    if (frameless)
        dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
}

void DialogRouteSetting::setMask(int channel, std::uint8_t mask)
{
    if (channel >= 1 && channel <= OUTPUT_CHANNEL_COUNT)
        m_masks[channel - 1] = mask;
}

std::uint8_t DialogRouteSetting::getMask(int channel) const
{
    return channel >= 1 && channel <= OUTPUT_CHANNEL_COUNT ? m_masks[channel - 1] : 0;
}

void DialogRouteSetting::updateLanguageText() {}
void DialogRouteSetting::updateLayout() {}
