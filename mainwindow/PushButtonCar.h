// The draggable listener point of the graphic delay pad. Each drag step
// reports the button's new centre.
#pragma once

#include "PushButtonDrag.h"

class PushButtonCar : public PushButtonDrag {
    Q_OBJECT
public:
    explicit PushButtonCar(QWidget* parent = nullptr);

    void setStyle(const QString& style);
    using PushButton::setStyle;

signals:
    // The new centre of the button in the parent's coordinates.
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    void dragPressed() override;
    void dragMoved(int x, int y) override;
};
