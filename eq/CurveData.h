// The curve model of one output channel: its points, the plot geometry and
// axis ticks of the channel's graph, the mapping between pixels and Hz / dB,
// and the painting of the grid and of the summed curve.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVector>

#include "CoordinatePointInfo.h"
#include "CurveInfo.h"
#include "EQPointInfo.h"
#include "FilterShapes.h"

class QFontMetrics;
class QPaintDevice;
class QWidget;
class PushButtonEQ;
class InfoShowGroup;

// The graph's design size and the ratios of its plot area to it. The ratios
// are doubles and sit just below the exact quotients: at the design size they
// give a plot of 958 x 153, not 959 x 154.
constexpr int PLOT_DESIGN_WIDTH = 996;
constexpr int PLOT_DESIGN_HEIGHT = 173;
constexpr double PLOT_WIDTH_RATIO = 959.0 / 996;
constexpr double PLOT_HEIGHT_RATIO = 154.0 / 173;
constexpr double PLOT_TOP_RATIO = 5.0 / 173;
constexpr double PLOT_BOTTOM_RATIO = 14.0 / 173;
constexpr double PLOT_LEFT_RATIO = 35.0 / 996;
constexpr double PLOT_RIGHT_RATIO = 0.0;

// Axis limits in use.
constexpr int AXIS_FREQ_MIN = 0;
constexpr int AXIS_FREQ_MAX = 21000;
constexpr int AXIS_GAIN_MIN = -12;
constexpr int AXIS_GAIN_MAX = 12;

// Number of x and y ticks of the standard axes.
constexpr int STANDARD_X_TICK_COUNT = 30;
constexpr int STANDARD_Y_TICK_COUNT = 9;

// Plot rectangle in pixels of the graph widget.
struct PlotGeometry {
    int top;
    int bottomMargin;
    int left;
    int rightMargin;
    int plotWidth;
    int plotHeight;
};

// Band handles and crossover handles stop at these frequencies.
constexpr float HANDLE_FREQ_MIN = 19.7f;
constexpr float HANDLE_FREQ_MAX = 20600.0f;

// Range of a handle's top-left position while it is dragged.
struct HandleBounds {
    int minX;
    int maxX;
    int minY;
    int maxY;
};

class CurveData : public QObject
{
    Q_OBJECT

public:
    explicit CurveData(int widgetNum, QObject *parent = nullptr);
    ~CurveData() override;

    // ---- link-group bookkeeping of the registry
    int group() const { return m_group; }
    void setGroup(int group) { m_group = group; }
    int widgetNum() const { return m_widgetNum; }
    int type() const { return m_type; }
    void setType(int type);

    // ---- point registry
    // Creates and files a point; a second registration of an id replaces the
    // entry (the earlier point stays alive as long as the curve).
    EQPointInfo *registerPoint(int id, int kind);
    EQPointInfo *pointInfo(int id) const;
    // The point's own stored record, or null for an unregistered id.
    const CurveInfo *pointParams(int id) const;
    void setPoint(int id, const CurveInfo &info);
    int pointCount() const { return m_points.size(); }
    void hidePoint(int id);
    void showPoint(int id);
    // Points in ascending id order.
    const QMap<int, EQPointInfo *> &points() const { return m_points; }

    // ---- response shape of one point on the 512 columns
    static void computeResponse(int filterType, float freq, float gain, float q, int centre, float *out);

    // ---- plot geometry and axes
    void setGeometry(int top, int bottomMargin, int left, int rightMargin, int plotWidth, int plotHeight,
                     int xmin, int xmax, int ymin, int ymax);
    int top() const { return m_top; }
    int bottomMargin() const { return m_bottomMargin; }
    int left() const { return m_left; }
    int rightMargin() const { return m_rightMargin; }
    int plotWidth() const { return m_plotWidth; }
    int plotHeight() const { return m_plotHeight; }
    int xMin() const { return m_xmin; }
    int yMin() const { return m_ymin; }
    int xMax() const { return m_xmax; }
    int yMax() const { return m_ymax; }

    void clearTicks();
    // Kind 0 goes to the y list, any other kind to the x list; AXIS_XY is
    // filed in both, as two separate copies.
    void addTick(const CoordinateTick &tick);
    const QList<CoordinatePointInfo *> &xTicks() const { return m_xTicks; }
    const QList<CoordinatePointInfo *> &yTicks() const { return m_yTicks; }

    // Plot geometry of a graph of width x height with the design ratios.
    static PlotGeometry plotGeometryFor(int width, int height);
    // The 30 frequency ticks (0 Hz .. 21000 Hz) and then the 9 gain ticks
    // (-12 dB .. 12 dB) of the standard axes for a graph of width x height;
    // span is the plot height recorded in each tick.
    static QVector<CoordinateTick> standardTicks(int width, int height, int span);
    // The graph's layout step for the model: clearTicks, setGeometry,
    // the standard ticks, createColumns.
    void layoutPlot(int width, int height);

    // ---- mappings (pixels of the graph widget); pixel results unrounded
    float columnPixelToHz(int r) const;
    float xToHz(int x) const;
    float yToDb(int y) const;
    double hzToX(float hz) const;
    double dbToY(float db) const;

    // Gives every point without columns its 512 columns and re-spaces the
    // columns of every point on the present plot width.
    void createColumns();

    // ---- painting
    void drawGrid(QPaintDevice *device, const QColor &gridColor, const QFont &font, const QColor &textColor) const;
    void drawCurve(QPaintDevice *device, const QColor &lineColor, const QColor &fillColor, bool fill) const;
    // The summed response of all points on the 512 columns, clamped to the
    // gain axis; not-a-number counts as 0 dB. Returns false (and fills
    // nothing) while no point has its columns.
    bool summedCurve(float *x, float *sum) const;

    // ---- drag bounds of handles of half size hw x hh
    HandleBounds bandHandleBounds(int hw, int hh) const;
    // "H": from 19.7 Hz up to the low-pass frequency, on the -3 dB row.
    HandleBounds highPassHandleBounds(int hw, int hh) const;
    // "L": from the high-pass frequency up to 20600 Hz, on the -3 dB row.
    HandleBounds lowPassHandleBounds(int hw, int hh) const;

    // ---- the graph's handles and information group (kept, not owned: they
    // belong to the graph, and an entry reads null once the graph is gone)
    using HandleMap = QMap<int, QPointer<PushButtonEQ>>;
    HandleMap &handles() { return m_handles; }
    const HandleMap &handles() const { return m_handles; }
    InfoShowGroup *infoGroup() const;
    void setInfoGroup(InfoShowGroup *group);

    // A handle for the point (null without one), a child of parent, filed
    // under id; "L" for the low-pass point, "H" for the high-pass point, the
    // id in decimal for a band.
    PushButtonEQ *createHandle(int id, QWidget *parent);
    // A handle for every point, labelled with its id, without connections.
    void createAllHandles(QWidget *parent);
    // Drag bounds of every handle from the present mapping.
    void layoutHandleBoxes();
    // Drag bounds of the two crossover handles: each stops at the other's
    // frequency.
    void updatePassHandleBoxes();
    // x lock of the band handles (graphic-EQ mode); the crossover handles
    // stay free.
    void setBandHandlesLocked(bool flag);
    // The graph's information group, owned by the graph and kept here.
    InfoShowGroup *createInfoGroup(QWidget *graph);

public slots:
    void on_dataChanged(int changeType, int changeNum, CurveInfo info);

private:
    // The axis labels as drawn, kept between paints while geometry, ticks,
    // font, colour and resolution stay the same: two transparent strips
    // (the x labels under the plot, the y labels left of it) composited
    // over the grid.
    struct LabelStrip {
        QImage image;
        QPoint origin;  // top-left in the graph's pixels
    };
    struct LabelCache {
        LabelStrip strips[2];
        QFont font;
        QColor color;
        int dpiX = 0;
        int dpiY = 0;
        qreal dpr = 0;
        QSize deviceSize;
        bool valid = false;
    };

    double passFrequencyX(int pointId, float fallbackHz) const;
    // Calls draw(position, text) for every label, position its baseline.
    template <typename Draw>
    void forEachLabel(const QFontMetrics &metrics, Draw &&draw) const;
    void updateLabelCache(QPaintDevice *device, const QFont &font, const QColor &color) const;

    int m_group = 0;
    int m_widgetNum;
    int m_type = 5;
    int m_top = 0;
    int m_bottomMargin = 0;
    int m_left = 0;
    int m_rightMargin = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_xmin = 0;
    int m_ymin = 0;
    int m_xmax = 0;
    int m_ymax = 0;
    QMap<int, EQPointInfo *> m_points;
    QList<EQPointInfo *> m_replacedPoints;
    HandleMap m_handles;
    QList<CoordinatePointInfo *> m_xTicks;
    QList<CoordinatePointInfo *> m_yTicks;
    QPointer<InfoShowGroup> m_infoGroup;
    mutable LabelCache m_labelCache;
};
