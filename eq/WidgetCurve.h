// Response graph frame of one channel: the background picture behind the
// graph, and the relay of signals between the graph and the page's two
// editor panels.
#pragma once

#include "Widget.h"
#include "WidgetOnPainting.h"

class WidgetCurve : public Widget {
    Q_OBJECT
public:
    explicit WidgetCurve(int widgetNum, QWidget* parent = nullptr);

    static constexpr int FRAME_WIDTH = 995;
    static constexpr int FRAME_HEIGHT = 173;

    // Background: the picture of the EQ background slot or, when the slot
    // holds none, the resource picture; stretched to the frame.
    void changeLogo();
    void setDefaultBackground();

    WidgetOnPainting* m_painting = nullptr;

signals:
    void evt_CurveChanged(int num);
    void evt_EQButtonClick(int num);
    void evt_CurvePFChanged(int num);
    void evt_ConfigChanged(int num);
    void evt_ConfigBatch(bool open);
    void evt_ConfigPFChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    // Schedules a repaint of the graph.
    void on_drawOnPainting();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBackground(const QImage& image);
};
