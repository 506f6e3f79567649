#include "CurveData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QColor>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <QtMath>

namespace {

// Ticks of the standard axes: value, pixel at the design size, label.
struct StandardTick {
    float value;
    int designPixel;
    const char *label;
};

constexpr StandardTick X_TICKS[STANDARD_X_TICK_COUNT] = {
    {0, 0, ""},          {20, 79, "20Hz"},    {30, 134, ""},        {40, 175, ""},
    {50, 200, "50Hz"},   {60, 216, ""},       {70, 231, ""},        {80, 247, ""},
    {90, 262, ""},       {100, 278, "100Hz"}, {200, 356, "200Hz"},  {300, 411, "300Hz"},
    {400, 452, ""},      {500, 477, "500Hz"}, {600, 493, ""},       {700, 508, ""},
    {800, 524, ""},      {900, 539, ""},      {1000, 555, "1KHz"},  {2000, 632, "2KHz"},
    {3000, 687, "3KHz"}, {4000, 728, ""},     {5000, 753, "5KHz"},  {6000, 769, ""},
    {7000, 784, ""},     {8000, 800, ""},     {9000, 815, ""},      {10000, 831, "10KHz"},
    {20000, 915, "20KHz"}, {21000, 959, ""},
};

constexpr StandardTick Y_TICKS[STANDARD_Y_TICK_COUNT] = {
    {-12, 0, "-12dB"}, {-9, 18, "-9dB"}, {-6, 37, "-6dB"}, {-3, 57, "-3dB"}, {0, 75, "0dB"},
    {3, 95, "3dB"},    {6, 114, "6dB"},  {9, 134, "9dB"},  {12, 154, "12dB"},
};

constexpr int X_DESIGN_LENGTH = 959;
constexpr int Y_DESIGN_LENGTH = 154;

// Pixel positions from ratios use a 64-bit mantissa and truncate toward zero:
// in double several of them come out one off.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "pixel positions need a long double with at least a 64-bit mantissa");
int truncExtended(long double v)
{
    return static_cast<int>(v);
}

constexpr float PASS_HANDLE_ROW_DB = -3.0f;

}  // namespace

CurveData::CurveData(int widgetNum, QObject *parent)
    : QObject(parent), m_widgetNum(widgetNum)
{
}

CurveData::~CurveData()
{
    clearTicks();
    qDeleteAll(m_points);
    qDeleteAll(m_replacedPoints);
}

void CurveData::setType(int type)
{
    m_type = type;
    qDebug() << "m_widgetNum" << m_widgetNum << "type" << type;
}

// ---------------------------------------------------------------- points

EQPointInfo *CurveData::registerPoint(int id, int kind)
{
    auto *point = new EQPointInfo(id, kind);
    auto it = m_points.find(id);
    if (it != m_points.end()) {
        // Handles may still point at the earlier one.
        m_replacedPoints.append(it.value());
        it.value() = point;
    } else {
        m_points.insert(id, point);
    }
    return point;
}

EQPointInfo *CurveData::pointInfo(int id) const
{
    return m_points.value(id, nullptr);
}

const CurveInfo *CurveData::pointParams(int id) const
{
    const EQPointInfo *point = pointInfo(id);
    return point ? point->params() : nullptr;
}

void CurveData::setPoint(int id, const CurveInfo &info)
{
    if (EQPointInfo *point = pointInfo(id))
        point->setParams(info);
}

void CurveData::hidePoint(int id)
{
    if (EQPointInfo *point = pointInfo(id))
        point->hide();
}

void CurveData::showPoint(int id)
{
    if (EQPointInfo *point = pointInfo(id))
        point->show();
}

void CurveData::computeResponse(int filterType, float freq, float gain, float q, int centre, float *out)
{
    computeShape(filterType, freq, gain, q, centre, out);
}

void CurveData::on_dataChanged(int, int, CurveInfo)
{
}

// ---------------------------------------------------------------- geometry and ticks

void CurveData::setGeometry(int top, int bottomMargin, int left, int rightMargin, int plotWidth, int plotHeight,
                            int xmin, int xmax, int ymin, int ymax)
{
    m_labelCache.valid = false;
    m_top = top;
    m_bottomMargin = bottomMargin;
    m_left = left;
    m_rightMargin = rightMargin;
    m_plotWidth = plotWidth;
    m_plotHeight = plotHeight;
    m_xmin = xmin;
    m_xmax = xmax;
    m_ymin = ymin;
    m_ymax = ymax;
}

void CurveData::clearTicks()
{
    m_labelCache.valid = false;
    qDeleteAll(m_xTicks);
    m_xTicks.clear();
    qDeleteAll(m_yTicks);
    m_yTicks.clear();
}

void CurveData::addTick(const CoordinateTick &tick)
{
    m_labelCache.valid = false;
    if (tick.axisKind != AXIS_Y)
        m_xTicks.append(new CoordinatePointInfo(tick));
    if (tick.axisKind == AXIS_Y || tick.axisKind == AXIS_XY)
        m_yTicks.append(new CoordinatePointInfo(tick));
}

PlotGeometry CurveData::plotGeometryFor(int width, int height)
{
    const long double w = width;
    const long double h = height;
    PlotGeometry g;
    g.plotWidth = truncExtended(w * PLOT_WIDTH_RATIO);
    g.plotHeight = truncExtended(h * PLOT_HEIGHT_RATIO);
    g.top = truncExtended(h * PLOT_TOP_RATIO);
    g.bottomMargin = truncExtended(h * PLOT_BOTTOM_RATIO);
    g.left = truncExtended(w * PLOT_LEFT_RATIO);
    g.rightMargin = truncExtended(w * PLOT_RIGHT_RATIO);
    return g;
}

QVector<CoordinateTick> CurveData::standardTicks(int width, int height, int span)
{
    QVector<CoordinateTick> ticks;
    ticks.reserve(STANDARD_X_TICK_COUNT + STANDARD_Y_TICK_COUNT);
    for (const StandardTick &t : X_TICKS) {
        const double fraction = static_cast<double>(t.designPixel) / X_DESIGN_LENGTH;
        CoordinateTick tick;
        tick.fraction = static_cast<float>(fraction);
        tick.pixel = truncExtended(static_cast<long double>(width) * fraction * X_DESIGN_LENGTH / PLOT_DESIGN_WIDTH);
        tick.span = span;
        tick.label = QString::fromLatin1(t.label);
        tick.axisKind = AXIS_X;
        tick.value = t.value;
        ticks.append(tick);
    }
    for (const StandardTick &t : Y_TICKS) {
        const double fraction = static_cast<double>(t.designPixel) / Y_DESIGN_LENGTH;
        CoordinateTick tick;
        tick.fraction = static_cast<float>(fraction);
        tick.pixel = truncExtended(static_cast<long double>(height) * fraction * Y_DESIGN_LENGTH / PLOT_DESIGN_HEIGHT);
        tick.span = span;
        tick.label = QString::fromLatin1(t.label);
        tick.axisKind = AXIS_Y;
        tick.value = t.value;
        ticks.append(tick);
    }
    return ticks;
}

void CurveData::layoutPlot(int width, int height)
{
    const PlotGeometry g = plotGeometryFor(width, height);
    clearTicks();
    setGeometry(g.top, g.bottomMargin, g.left, g.rightMargin, g.plotWidth, g.plotHeight, AXIS_FREQ_MIN,
                AXIS_FREQ_MAX, AXIS_GAIN_MIN, AXIS_GAIN_MAX);
    const QVector<CoordinateTick> ticks = standardTicks(width, height, g.plotHeight);
    for (const CoordinateTick &tick : ticks)
        addTick(tick);
    createColumns();
}

// ---------------------------------------------------------------- mappings
//
// Piecewise-linear between neighbouring ticks; the first pair of neighbours
// that holds the input decides. Interpolation runs in extended precision.

float CurveData::columnPixelToHz(int r) const
{
    for (int i = 1; i < m_xTicks.size(); ++i) {
        const int pa = m_xTicks[i - 1]->pixel();
        const int pb = m_xTicks[i]->pixel();
        if (pa <= r && r < pb) {
            const long double va = m_xTicks[i - 1]->value();
            const long double vb = m_xTicks[i]->value();
            return static_cast<float>(va + static_cast<long double>(r - pa) / (pb - pa) * (vb - va));
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}

float CurveData::xToHz(int x) const
{
    const int r = x - m_left;
    for (int i = 1; i < m_xTicks.size(); ++i) {
        const int pa = m_xTicks[i - 1]->pixel();
        const int pb = m_xTicks[i]->pixel();
        if (pa <= r && r <= pb) {
            const long double va = m_xTicks[i - 1]->value();
            const long double vb = m_xTicks[i]->value();
            // Ticks on one pixel (a very narrow graph) would divide 0 by 0.
            if (pb == pa)
                return static_cast<float>(va);
            return static_cast<float>(va + static_cast<long double>(r - pa) / (pb - pa) * (vb - va));
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}

float CurveData::yToDb(int y) const
{
    const int r = m_plotHeight - (y - m_top);
    for (int i = 1; i < m_yTicks.size(); ++i) {
        const int pa = m_yTicks[i - 1]->pixel();
        const int pb = m_yTicks[i]->pixel();
        if (pa <= r && r <= pb) {
            const long double va = m_yTicks[i - 1]->value();
            const long double vb = m_yTicks[i]->value();
            if (pb == pa)
                return static_cast<float>(va);
            return static_cast<float>(va + static_cast<long double>(r - pa) / (pb - pa) * (vb - va));
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}

double CurveData::hzToX(float hz) const
{
    for (int i = 1; i < m_xTicks.size(); ++i) {
        const float va = m_xTicks[i - 1]->value();
        const float vb = m_xTicks[i]->value();
        if (va <= hz && hz <= vb) {
            const long double pa = m_xTicks[i - 1]->pixel();
            const long double pb = m_xTicks[i]->pixel();
            if (vb == va)
                return static_cast<double>(m_left + pa);
            return static_cast<double>(m_left + pa + (pb - pa) * (static_cast<long double>(hz) - va) / (static_cast<long double>(vb) - va));
        }
    }
    if (hz > m_xmax)
        return m_left + m_plotWidth;
    // Below the axis, and not-a-number: the plot's left edge.
    return m_left;
}

double CurveData::dbToY(float db) const
{
    for (int i = 1; i < m_yTicks.size(); ++i) {
        const float va = m_yTicks[i - 1]->value();
        const float vb = m_yTicks[i]->value();
        if (va <= db && db <= vb) {
            const long double pa = m_yTicks[i - 1]->pixel();
            const long double pb = m_yTicks[i]->pixel();
            const long double base = static_cast<long double>(m_top) + m_plotHeight;
            if (vb == va)
                return static_cast<double>(base - pa);
            return static_cast<double>(base - (pa + (pb - pa) * (static_cast<long double>(db) - va) / (static_cast<long double>(vb) - va)));
        }
    }
    if (db > m_ymax)
        return m_top - 1;
    // Below the axis, and not-a-number: one row under the plot.
    return m_top + m_plotHeight + 1;
}

// ---------------------------------------------------------------- columns

void CurveData::createColumns()
{
    const float step = static_cast<float>(static_cast<long double>(m_plotWidth) / (CURVE_COLUMN_COUNT - 1));
    for (EQPointInfo *point : qAsConst(m_points)) {
        if (point->isCreated())
            continue;
        for (int i = 0; i < CURVE_COLUMN_COUNT; ++i) {
            const long double offset = static_cast<long double>(i) * step;
            CurvePoint column;
            column.x = static_cast<float>(m_left + offset);
            column.reserved = 0;
            column.freq = columnPixelToHz(static_cast<int>(offset));
            column.gain = 0;
            point->appendColumn(column);
        }
    }
    for (EQPointInfo *point : qAsConst(m_points)) {
        const int n = point->columnCount();
        for (int i = 0; i < n; ++i) {
            CurvePoint *column = point->column(i);
            column->x = static_cast<float>(m_left + static_cast<long double>(i) * step);
            column->reserved = 0;
        }
    }
}

// ---------------------------------------------------------------- painting

bool CurveData::summedCurve(float *x, float *sum) const
{
    std::fill(x, x + CURVE_COLUMN_COUNT, 0.0f);
    std::fill(sum, sum + CURVE_COLUMN_COUNT, 0.0f);
    const EQPointInfo *last = nullptr;
    for (const EQPointInfo *point : m_points) {
        // A point registered after the last layout has no columns yet.
        if (point->columnCount() < CURVE_COLUMN_COUNT)
            continue;
        last = point;
        const CurvePoint *columns = point->columns();
        for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
            sum[i] += columns[i].gain;
    }
    if (!last)
        return false;
    // Every layout gives all points the same column x's; the last point's
    // are taken.
    const CurvePoint *columns = last->columns();
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        x[i] = columns[i].x;
    const float lo = static_cast<float>(m_ymin);
    const float hi = static_cast<float>(m_ymax);
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i) {
        float v = sum[i];
        // +inf and -inf of two points add up to not-a-number.
        if (std::isnan(v))
            v = 0;
        if (v > hi)
            v = hi;
        if (v < lo)
            v = lo;
        sum[i] = v;
    }
    return true;
}

void CurveData::drawGrid(QPaintDevice *device, const QColor &gridColor, const QFont &font, const QColor &textColor) const
{
    if (!device)
        return;
    QPainter painter(device);
    if (!painter.isActive())
        return;
    const int bottom = m_top + m_plotHeight;
    if (device->devicePixelRatioF() == 1.0) {
        // One-pixel rectangles: the same pixels as a 1-pixel pen with square
        // caps, without the raster engine's stroking cost.
        for (const CoordinatePointInfo *tick : m_xTicks)
            painter.fillRect(QRect(m_left + tick->pixel(), m_top, 1, m_plotHeight + 1), gridColor);
        for (const CoordinatePointInfo *tick : m_yTicks)
            painter.fillRect(QRect(m_left, bottom - tick->pixel(), m_plotWidth + 1, 1), gridColor);
    } else {
        painter.setPen(QPen(QBrush(gridColor), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (const CoordinatePointInfo *tick : m_xTicks)
            painter.drawLine(m_left + tick->pixel(), m_top, m_left + tick->pixel(), bottom);
        for (const CoordinatePointInfo *tick : m_yTicks)
            painter.drawLine(m_left, bottom - tick->pixel(), m_left + m_plotWidth, bottom - tick->pixel());
    }

    // Labels: from the cached strips where they can be laid on the device
    // pixel for pixel, else drawn here.
    const qreal dpr = device->devicePixelRatioF();
    if (dpr >= 1 && dpr == std::floor(dpr)) {
        updateLabelCache(device, font, textColor);
        for (const LabelStrip &strip : m_labelCache.strips) {
            if (!strip.image.isNull())
                painter.drawImage(strip.origin, strip.image);
        }
    } else {
        painter.setFont(font);
        painter.setPen(textColor);
        forEachLabel(QFontMetrics(font, device),
                     [&painter](int, QPoint baseline, const QString &text) { painter.drawText(baseline, text); });
    }
}

// Labels by their baseline: x labels (strip 0) centred under their tick, y
// labels (strip 1) right-aligned two pixels left of the plot.
template <typename Draw>
void CurveData::forEachLabel(const QFontMetrics &metrics, Draw &&draw) const
{
    const int bottom = m_top + m_plotHeight;
    for (const CoordinatePointInfo *tick : m_xTicks) {
        if (!tick->label().isEmpty()) {
            const int x = m_left + tick->pixel() - metrics.horizontalAdvance(tick->label()) / 2;
            draw(0, QPoint(x, bottom + metrics.height()), tick->label());
        }
    }
    for (const CoordinatePointInfo *tick : m_yTicks) {
        if (!tick->label().isEmpty()) {
            const int x = m_left - metrics.horizontalAdvance(tick->label()) - 2;
            draw(1, QPoint(x, bottom - tick->pixel() + metrics.ascent() / 2), tick->label());
        }
    }
}

// The strips are laid at whole device pixels (an integer pixel ratio), so the
// glyphs in them are rasterised exactly as on the device; they are drawn
// over transparency and composited, which is how the raster engine blends
// them anyway.
void CurveData::updateLabelCache(QPaintDevice *device, const QFont &font, const QColor &color) const
{
    LabelCache &cache = m_labelCache;
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    const qreal dpr = device->devicePixelRatioF();
    // The device in painter coordinates; images and pixmaps report their
    // size in device pixels.
    QSize deviceSize(device->width(), device->height());
    if (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap)
        deviceSize = QSize(qFloor(deviceSize.width() / dpr), qFloor(deviceSize.height() / dpr));
    if (cache.valid && cache.font == font && cache.color == color && cache.dpiX == dpiX && cache.dpiY == dpiY
        && cache.dpr == dpr && cache.deviceSize == deviceSize)
        return;
    cache.font = font;
    cache.color = color;
    cache.dpiX = dpiX;
    cache.dpiY = dpiY;
    cache.dpr = dpr;
    cache.deviceSize = deviceSize;
    cache.valid = true;

    // Each strip holds its labels' lines of text with a margin of a line
    // height all round, which no glyph overhangs, cut at the device's edges
    // as the glyphs on the device are: glyphs that cross an edge are
    // blended a little differently.
    const QFontMetrics metrics(font, device);
    const int margin = metrics.height();
    QRect bounds[2];
    forEachLabel(metrics, [&](int strip, QPoint baseline, const QString &text) {
        const QRect line(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                         metrics.height());
        bounds[strip] |= line.adjusted(-margin, -margin, margin, margin);
    });
    QPainter painters[2];
    for (int i = 0; i < 2; ++i) {
        bounds[i] &= QRect(QPoint(0, 0), deviceSize);
        LabelStrip &strip = cache.strips[i];
        strip.origin = bounds[i].topLeft();
        strip.image = QImage();
        if (bounds[i].isEmpty())
            continue;
        strip.image = QImage(bounds[i].size() * dpr, QImage::Format_ARGB32_Premultiplied);
        strip.image.setDevicePixelRatio(dpr);
        strip.image.setDotsPerMeterX(qRound(dpiX / 0.0254));
        strip.image.setDotsPerMeterY(qRound(dpiY / 0.0254));
        strip.image.fill(Qt::transparent);
        painters[i].begin(&strip.image);
        painters[i].translate(-strip.origin);
        painters[i].setFont(font);
        painters[i].setPen(color);
    }
    forEachLabel(metrics, [&](int strip, QPoint baseline, const QString &text) {
        painters[strip].drawText(baseline, text);
    });
}

namespace {

// Points of the outline per strip, and how far (pixels) a strip's polyline
// reaches past its columns so that caps and joins of its ends stay outside.
constexpr int STRIP_POINTS = 32;
constexpr double STRIP_MARGIN = 3.0;

// The raster engine's time for one antialiased polyline grows with the square
// of its length along a row. Each strip draws the part of the line that
// reaches into its device columns and is clipped to them (within the plot's
// clip): inside the clip the outline is the whole line's, so the pixels are
// the same. Fractional device scales draw the line in one go.
void strokeInStrips(QPainter &painter, const QPointF *points, int n, const QRect &plot)
{
    const QTransform t = painter.deviceTransform();
    // Only whole device pixels per unit keep every strip edge on a pixel edge.
    if (n < 2 * STRIP_POINTS || t.type() > QTransform::TxScale || t.m11() < 1 || t.m11() != std::floor(t.m11())
        || t.dx() != std::floor(t.dx())) {
        painter.drawPolyline(points, n);
        return;
    }
    const qreal scale = t.m11();
    const qreal dx = t.dx();
    auto column = [&](int i) { return static_cast<qint64>(std::floor(points[i].x() * scale + dx)); };
    const qreal margin = STRIP_MARGIN * scale;
    // Rows well beyond the plot: the plot's clip sets them.
    const qreal top = plot.top() - 8;
    const qreal height = plot.height() + 16;
    qint64 left = std::numeric_limits<int>::min() / 2;
    int end = 0;
    while (end < n - 1) {
        // Device columns [left, right): up to the column of the strip's last point.
        end = std::min(end + STRIP_POINTS, n - 1);
        while (end < n - 1 && column(end) <= left)
            ++end;
        const qint64 right = end >= n - 1 ? std::numeric_limits<int>::max() / 2 : column(end);
        int first = end;
        while (first > 0 && points[first].x() * scale + dx > left - margin)
            --first;
        int last = end;
        while (last < n - 1 && points[last].x() * scale + dx < right + margin)
            ++last;
        painter.setClipRect(plot);
        painter.setClipRect(QRectF((left - dx) / scale, top, (right - left) / scale, height), Qt::IntersectClip);
        painter.drawPolyline(points + first, last - first + 1);
        left = right;
    }
}

}  // namespace

void CurveData::drawCurve(QPaintDevice *device, const QColor &lineColor, const QColor &fillColor, bool fill) const
{
    if (!device)
        return;
    float x[CURVE_COLUMN_COUNT];
    float sum[CURVE_COLUMN_COUNT];
    if (!summedCurve(x, sum))
        return;

    // The outline: the column x's at the summed gains. Inner points of a
    // level stretch lie on the line between their neighbours and are left
    // out; the outline stays the same. Two more points close the fill.
    QPointF points[CURVE_COLUMN_COUNT + 2];
    int n = 0;
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i) {
        if (i > 0 && i + 1 < CURVE_COLUMN_COUNT && sum[i] == sum[i - 1] && sum[i] == sum[i + 1])
            continue;
        points[n++] = QPointF(x[i], dbToY(sum[i]));
    }

    QPainter painter(device);
    if (!painter.isActive())
        return;
    // The plot without its first and last two rows and its last column.
    const QRect plot(QPoint(m_left, m_top + 1), QPoint(m_left + m_plotWidth - 1, m_top + m_plotHeight - 2));
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QBrush(lineColor), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    strokeInStrips(painter, points, n, plot);
    painter.setClipRect(plot);

    if (fill) {
        // Down to one row above the -12 dB line, painted over the line. Its
        // edge along the curve lies under the line, so it needs no
        // antialiasing.
        const double floorY = dbToY(static_cast<float>(m_ymin)) - 1;
        points[n++] = QPointF(x[CURVE_COLUMN_COUNT - 1], floorY);
        points[n++] = QPointF(x[0], floorY);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColor);
        painter.drawPolygon(points, n);
    }
}

// ---------------------------------------------------------------- handle bounds

double CurveData::passFrequencyX(int pointId, float fallbackHz) const
{
    const CurveInfo *info = pointParams(pointId);
    return hzToX(info ? info->freq : fallbackHz);
}

HandleBounds CurveData::bandHandleBounds(int hw, int hh) const
{
    HandleBounds b;
    b.minX = static_cast<int>(hzToX(HANDLE_FREQ_MIN) - hw);
    b.maxX = static_cast<int>(hzToX(HANDLE_FREQ_MAX) - hw + 1);
    b.minY = m_top - hh;
    b.maxY = m_top + m_plotHeight - hh;
    return b;
}

HandleBounds CurveData::highPassHandleBounds(int hw, int hh) const
{
    HandleBounds b;
    b.minX = static_cast<int>(hzToX(HANDLE_FREQ_MIN) - hw);
    b.maxX = static_cast<int>(passFrequencyX(LPF_POINT_ID, HANDLE_FREQ_MAX) - hw);
    b.minY = b.maxY = static_cast<int>(dbToY(PASS_HANDLE_ROW_DB) - hh);
    return b;
}

HandleBounds CurveData::lowPassHandleBounds(int hw, int hh) const
{
    HandleBounds b;
    b.minX = static_cast<int>(passFrequencyX(HPF_POINT_ID, HANDLE_FREQ_MIN) - hw);
    b.maxX = static_cast<int>(hzToX(HANDLE_FREQ_MAX) - hw + 1);
    b.minY = b.maxY = static_cast<int>(dbToY(PASS_HANDLE_ROW_DB) - hh);
    return b;
}
