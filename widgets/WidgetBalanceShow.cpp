/*
 * Lays seven text labels in a row over a background label, taking their texts from bandText and
 * their left edges from BAND_X by the same index. After a language change, updateLanguageText
 * fetches the texts again through tr.
 */
#include "WidgetBalanceShow.h"

#include "StyleSheets.h"

namespace {
const int BAND_X[WidgetBalanceShow::BAND_COUNT] = {63, 234, 350, 522, 707, 842, 911};
}

QString WidgetBalanceShow::bandText(int band)
{
    switch (band) {
    case 0: return tr("超低音");
    case 1: return tr("低音");
    case 2: return tr("中低音");
    case 3: return tr("中音");
    case 4: return tr("中高音");
    case 5: return tr("高音");
    default: return tr("超高音");
    }
}

WidgetBalanceShow::WidgetBalanceShow(QWidget* parent) : Widget(parent)
{
    setStyleSheet(styleWidgetBalanceShow);
    resize(961, 26);

    backgroundLabel = new Label(this);
    Label::initLabel(backgroundLabel, QString(), 0, 0, 961, 26, styleLabelBalancePic);

    // Created after the background label, so they are stacked above it.
    for (Label*& label : bandLabels)
        label = new Label(this);
    for (int i = 0; i < BAND_COUNT; ++i)
        Label::initLabel(bandLabels[i], bandText(i), BAND_X[i], 6, 65, 16, styleLabelText);
}

void WidgetBalanceShow::updateLanguageText()
{
    for (int i = 0; i < BAND_COUNT; ++i)
        bandLabels[i]->setText(bandText(i));
}
