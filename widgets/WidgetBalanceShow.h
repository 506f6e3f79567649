// Strip of the seven frequency-range names over the EQ graph's background.
#pragma once

#include "Label.h"
#include "Widget.h"

class WidgetBalanceShow : public Widget {
    Q_OBJECT
public:
    explicit WidgetBalanceShow(QWidget* parent = nullptr);

    void updateLanguageText();

    static constexpr int BAND_COUNT = 7;

    Label* backgroundLabel;
    Label* bandLabels[BAND_COUNT];

private:
    static QString bandText(int band);
};
