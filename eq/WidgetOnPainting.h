// The EQ graph proper: plot layout, axes, grid and summed response of one
// channel's curve, a draggable handle per curve point and the selected
// band's information with its Q handles.
#pragma once

#include <QColor>
#include <QMap>
#include <QPointer>

#include "Widget.h"

class CurveData;
class EQPointInfo;
class InfoShowGroup;
class PushButtonEQ;
struct CoordinateTick;

class WidgetOnPainting : public Widget {
    Q_OBJECT
public:
    explicit WidgetOnPainting(int widgetNum, QWidget* parent = nullptr);

    static constexpr int DESIGN_WIDTH = 996;
    static constexpr int DESIGN_HEIGHT = 173;

    void setCurveColors(const QColor& fill, const QColor& line);
    void setGridColors(const QColor& text, const QColor& grid);
    void setPassThrough(bool flag);
    bool passThrough() const { return m_passThrough; }
    // Graphic-EQ mode: band handles keep their x while dragged and the Q
    // handles are disabled; the crossover handles stay free.
    void setBalance(bool flag);
    // Plot geometry, ticks, columns, handle bounds and handle positions for
    // the present size.
    void updateLayout();

    CurveData* curve() const { return m_curve; }
    PushButtonEQ* handle(int id) const { return m_handles.value(id); }
    const QMap<int, PushButtonEQ*>& handles() const { return m_handles; }
    InfoShowGroup* infoGroup() const { return m_infoGroup; }
    PushButtonEQ* currentHandle() const { return m_currentHandle; }

    // The pass-through text's font at a graph width.
    static QFont passThroughFont(int width);
    // The axis labels' font at a graph width.
    static QFont axisFont(int width);

signals:
    void evt_CurveChanged(int num);
    void evt_CurvePFChanged(int num);
    void evt_EQButtonClick(int num);
    void evt_PEQPASSChanged(int value);

public slots:
    void on_buttonMoved(int x, int y);
    void on_buttonPFMoved(int x, int y);
    void on_buttonClick();
    void on_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q);
    void on_QButtonClick(EQPointInfo* pEQPointInfo);
    void on_ConfigChanged(int num);
    // While open, band changes move their handles at once; the information
    // group goes to the last changed band when the batch closes.
    void on_ConfigBatch(bool open);
    void on_ConfigPFChanged(int num);
    void on_ConfigLightChanged(int num, bool flag);
    void on_PEQPASSChanged(int value);
    void on_hideShowInfoWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addHandle(int id, bool pass);
    // Top-left of a handle whose centre is at (cx, cy).
    static QPoint handleTopLeft(const PushButtonEQ* handle, double cx, double cy);

    CurveData* m_curve = nullptr;
    int m_pointCount = 0;
    QColor m_fillColor{Qt::black};
    QColor m_lineColor{Qt::black};
    QColor m_textColor{Qt::black};
    QColor m_gridColor{Qt::black};
    bool m_passThrough = false;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    QMap<int, PushButtonEQ*> m_handles;
    InfoShowGroup* m_infoGroup = nullptr;
    PushButtonEQ* m_currentHandle = nullptr;
    bool m_batchOpen = false;
    QPointer<PushButtonEQ> m_batchInfoHandle;
};

// Fills the six fields of a tick record.
void initCoordinateTick(CoordinateTick& tick, double fraction, int pixel, const QString& label, int axisKind,
                        double value, int span);
