// Car picture with the channel buttons and the delay editors.
#pragma once

#include "GlobalConstants.h"
#include "Widget.h"

class WidgetCar : public Widget {
    Q_OBJECT
public:
    explicit WidgetCar(QWidget* parent = nullptr);

    void setDelayUnit(int unit);
    void setDelay(int channel, float ms, bool send);
    float getDelay(int channel) const;
    void updateLayout();
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);
    void getUIList(QList<QWidget*>& list);
    // The delay picture, repainted after a model change.
    QWidget* delayPicture() const { return m_delayPic; }

signals:
    void evt_channelChecked(int num);

public slots:
    void on_channelChecked(int num);
    void on_delayChanged(int flag);
    void on_delayReset();

private:
    QWidget* m_delayPic = nullptr;
};
