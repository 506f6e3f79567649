/*
 * Frames the response graph with a background picture and passes signals between the graph and
 * whatever is connected to the frame. The constructor links signal to signal for what the graph
 * reports, and signal to slot for what the graph must follow. A resize rebuilds the picture, as it
 * is scaled to the frame's current size.
 */
#include "WidgetCurve.h"

#include <QDebug>
#include <QPalette>
#include <QPixmap>

#include "EqBackgroundSlot.h"
#include "GlobalConstants.h"

WidgetCurve::WidgetCurve(int widgetNum, QWidget* parent) : Widget(parent)
{
    setObjectName(QStringLiteral("curve"));
    resize(FRAME_WIDTH, FRAME_HEIGHT);
    // The parameter hides the member of the same name, hence this->.
    this->widgetNum = widgetNum;
    m_painting = new WidgetOnPainting(widgetNum, this);
    m_painting->move(0, 0);
    connect(m_painting, &WidgetOnPainting::evt_CurveChanged, this, &WidgetCurve::evt_CurveChanged);
    connect(m_painting, &WidgetOnPainting::evt_EQButtonClick, this, &WidgetCurve::evt_EQButtonClick);
    connect(m_painting, &WidgetOnPainting::evt_CurvePFChanged, this, &WidgetCurve::evt_CurvePFChanged);
    connect(this, &WidgetCurve::evt_ConfigChanged, m_painting, &WidgetOnPainting::on_ConfigChanged);
    connect(this, &WidgetCurve::evt_ConfigBatch, m_painting, &WidgetOnPainting::on_ConfigBatch);
    connect(this, &WidgetCurve::evt_ConfigPFChanged, m_painting, &WidgetOnPainting::on_ConfigPFChanged);
    connect(this, &WidgetCurve::evt_PEQPASSChanged, m_painting, &WidgetOnPainting::on_PEQPASSChanged);
    connect(this, &WidgetCurve::evt_ConfigLightChanged, m_painting, &WidgetOnPainting::on_ConfigLightChanged);
    m_painting->setCurveColors(COLOR_CURVE_FILL, COLOR_CURVE_LINE);
    m_painting->setGridColors(COLOR_AXIS_TEXT, COLOR_GRID);
}

void WidgetCurve::on_drawOnPainting()
{
    m_painting->update();
}

void WidgetCurve::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    changeLogo();
}

void WidgetCurve::setBackground(const QImage& image)
{
    const QPixmap pixmap =
        QPixmap::fromImage(image).scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The palette brush below is painted as the widget's background only with this fill enabled.
    setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::All, backgroundRole(), QBrush(pixmap));
    setPalette(palette);
    update();
}

void WidgetCurve::changeLogo()
{
    // The slot's raw bytes are decoded at each call, and so again on every resize; a null image
    // leads to the resource picture.
    QImage image = decodeEqBackground(reinterpret_cast<const std::uint8_t*>(&EqBackgroundSlot),
                                      sizeof(EqBackgroundSlot));
    if (image.isNull()) {
        qDebug() << "changeLogo isNull";
        // Decoded once; every page shares the pixels.
        static const QImage normal(QStringLiteral(":/res/img/VT40A_PC/EQ_bg.png"));
        image = normal;
    } else {
        qDebug() << "changeLogo !isNull";
    }
    setBackground(image);
}

// Lasts until the next resize, whose resizeEvent calls changeLogo and replaces the picture.
void WidgetCurve::setDefaultBackground()
{
    static const QImage normal(QStringLiteral(":/res/img/VT40A_PC/bg_EQCurve.png"));
    setBackground(normal);
}
