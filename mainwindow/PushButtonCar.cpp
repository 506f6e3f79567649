/*
 * Passes presses and drag steps of the base button on as signals, moving each position from corner
 * to centre.
 */
#include "PushButtonCar.h"

PushButtonCar::PushButtonCar(QWidget* parent)
    : PushButtonDrag(parent)
{
}

void PushButtonCar::setStyle(const QString& style)
{
    setStyleSheet(style);
}

void PushButtonCar::dragPressed()
{
    emit evt_buttonClicked();
}

void PushButtonCar::dragMoved(int x, int y)
{
    emit evt_buttonMoved(x + width() / 2, y + height() / 2);
}
