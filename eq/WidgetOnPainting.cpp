/*
 * Draws one channel's EQ graph and turns drags of its handles into curve points. A handle reports
 * pixels, which the CurveData layout converts to frequency and gain; the result is stored with
 * CurveDataManager::updatePoint and then announced by a signal. Changes from the panels arrive in
 * the on_Config slots, which read the stored point back and move the handle to it, so both
 * directions meet in the stored point. Pixel conversions depend on the layout for the present
 * size, which updateLayout must have set before. Without a curve for the channel, m_curve stays
 * null and no handles or information group are made.
 */
#include "WidgetOnPainting.h"

#include <cmath>

#include <QDebug>
#include <QFont>

#include "CurveDataManager.h"
#include "GlobalConstants.h"
#include "InfoShowGroup.h"
#include "PushButtonEQ.h"
#include "StyleSheets.h"

namespace {

// The crossover points need telling apart from the bands: their handles sit on a fixed row instead
// of at their gain, and a click on them does not open the information group.
bool isPassPoint(int id)
{
    return id == LPF_POINT_ID || id == HPF_POINT_ID;
}

// Row of both crossover handles. Their stored gain is 0, so placing them by gain would put them 3
// dB higher.
constexpr float PASS_ROW_DB = -3.0f;

// Font sizes scale with the width in integer steps; a very narrow graph
// still gets a valid size.
int scaledPointSize(int designSize, int width)
{
    // Integer division cuts the fraction: design size 8 gives 8 at width 996, 4 at width 500 (4000
    // / 996) and 0 below width 125, which the next line lifts to 1.
    const int size = designSize * width / WidgetOnPainting::DESIGN_WIDTH;
    return size > 0 ? size : 1;
}

}  // namespace

void initCoordinateTick(CoordinateTick& tick, double fraction, int pixel, const QString& label, int axisKind,
                        double value, int span)
{
    tick.fraction = static_cast<float>(fraction);
    tick.pixel = pixel;
    tick.label = label;
    tick.axisKind = axisKind;
    tick.value = static_cast<float>(value);
    tick.span = span;
}

WidgetOnPainting::WidgetOnPainting(int widgetNum, QWidget* parent) : Widget(parent)
{
    setObjectName(QStringLiteral("painting"));
    resize(DESIGN_WIDTH, DESIGN_HEIGHT);
    setStyleSheet(styleTest);
    // The parameter hides the inherited member of the same name, hence the explicit this.
    this->widgetNum = widgetNum;
    m_curve = CurveDataManager::instance()->getCurveData(widgetNum);
    // Gives the curve its plot geometry before any handle is created on it. The second call, at
    // the end, places the handles and passes the plot area to the information group.
    updateLayout();
    if (!m_curve)
        return;

    m_pointCount = m_curve->pointCount();
    // The point count includes the two crossover points, so a curve of 12 points has the bands 1
    // to 10; the crossover handles follow under their own ids.
    for (int id = 1; id <= m_pointCount - 2; ++id)
        addHandle(id, false);
    addHandle(LPF_POINT_ID, true);
    addHandle(HPF_POINT_ID, true);

    m_infoGroup = m_curve->createInfoGroup(this);
    connect(m_infoGroup, &InfoShowGroup::evt_QButtonMoved, this, &WidgetOnPainting::on_QButtonMoved);
    connect(m_infoGroup, &InfoShowGroup::evt_QButtonClick, this, &WidgetOnPainting::on_QButtonClick);
    m_infoGroup->hide();
    updateLayout();
}

void WidgetOnPainting::addHandle(int id, bool pass)
{
    // A point the panels did not register gets no handle.
    PushButtonEQ* handle = m_curve->createHandle(id, this);
    if (!handle)
        return;
    // A band drag sets frequency and gain, a crossover drag the frequency alone, hence two move
    // slots. Clicks share one.
    connect(handle, &PushButtonEQ::evt_buttonMoved, this,
            pass ? &WidgetOnPainting::on_buttonPFMoved : &WidgetOnPainting::on_buttonMoved);
    connect(handle, &PushButtonEQ::evt_buttonClicked, this, &WidgetOnPainting::on_buttonClick);
    // Only handles that were really created enter the map, so a lookup by an unknown id yields
    // null, which the panel slots check for.
    m_handles.insert(id, handle);
}

void WidgetOnPainting::setCurveColors(const QColor& fill, const QColor& line)
{
    m_fillColor = fill;
    m_lineColor = line;
}

void WidgetOnPainting::setGridColors(const QColor& text, const QColor& grid)
{
    m_textColor = text;
    m_gridColor = grid;
    update();
}

void WidgetOnPainting::setPassThrough(bool flag)
{
    m_passThrough = flag;
    update();
}

void WidgetOnPainting::setBalance(bool flag)
{
    if (m_curve)
        m_curve->setBandHandlesLocked(flag);
    if (m_infoGroup)
        m_infoGroup->setBalance(flag);
}

QPoint WidgetOnPainting::handleTopLeft(const PushButtonEQ* handle, double cx, double cy)
{
    // Half the size is an integer division and the cast drops the rest: a handle 15 wide centred
    // at 100.6 starts at 100.6 - 7 = 93.6, so at pixel 93.
    return QPoint(static_cast<int>(cx - handle->width() / 2), static_cast<int>(cy - handle->height() / 2));
}

void WidgetOnPainting::updateLayout()
{
    if (!m_curve)
        return;
    // The plot must be laid out first, because hzToX and dbToY below convert with its geometry.
    m_curve->layoutPlot(width(), height());
    m_curve->layoutHandleBoxes();
    if (m_infoGroup)
        m_infoGroup->setPlotArea(QRect(m_curve->left(), m_curve->top(), m_curve->plotWidth(), m_curve->plotHeight()));
    for (auto it = m_handles.constBegin(); it != m_handles.constEnd(); ++it) {
        const CurveInfo* info = m_curve->pointParams(it.key());
        if (!info)
            continue;
        const double cx = m_curve->hzToX(info->freq);
        const double cy = m_curve->dbToY(isPassPoint(it.key()) ? PASS_ROW_DB : info->gain);
        it.value()->move(handleTopLeft(it.value(), cx, cy));
    }
    // Comes after the loop, so the information group is positioned against handles that already
    // stand in their new places. The current handle is the band handle clicked last.
    if (m_infoGroup && m_currentHandle) {
        m_currentHandle->setFocus(Qt::OtherFocusReason);
        m_infoGroup->updatePosition();
    }
}

QFont WidgetOnPainting::passThroughFont(int width)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(scaledPointSize(70, width));
    font.setWeight(75);
    font.setItalic(false);
    // A fixed number of pixels: unlike the point size, which is 35 at half the design width, the
    // spacing does not shrink with the graph.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    return font;
}

QFont WidgetOnPainting::axisFont(int width)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(scaledPointSize(8, width));
    font.setWeight(50);
    return font;
}

void WidgetOnPainting::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    // Lays out again when the size differs from the last one painted. Both remembered values start
    // at -1, so the first paint does it too.
    if (W != m_lastWidth || H != m_lastHeight)
        updateLayout();
    m_lastWidth = W;
    m_lastHeight = H;

    CurveDataManager* manager = CurveDataManager::instance();
    // Drawn before the grid and the curve, which therefore lie on top of the text. Its centre is
    // that of the plot: x takes half of what remains right of the left margin, y half of what
    // remains between the top and bottom margins.
    if (m_passThrough) {
        qDebug() << "wid" << W;
        const long double w = W;
        const long double h = H;
        const int x = static_cast<int>(w * PLOT_LEFT_RATIO + 0.5L * w * (1 - PLOT_LEFT_RATIO));
        const int y = static_cast<int>(h * PLOT_TOP_RATIO + 0.5L * h * (1 - PLOT_BOTTOM_RATIO - PLOT_TOP_RATIO));
        CurveDataManager::drawCenteredText(this, passThroughFont(W), COLOR_PASS_TEXT, x, y, tr("直通"));
    }
    manager->drawGrid(this, widgetNum, m_gridColor, axisFont(W), m_textColor);
    manager->drawCurve(this, widgetNum, m_lineColor, m_fillColor, true);
}

// ---------------------------------------------------------------- drags from the handles

void WidgetOnPainting::on_buttonMoved(int x, int y)
{
    // The handle is known only through sender(), so this has to run as a slot of a handle's
    // signal.
    auto* handle = qobject_cast<PushButtonEQ*>(sender());
    if (!handle || !m_curve)
        return;
    const float gain = m_curve->yToDb(y);
    const float freq = m_curve->xToHz(x);
    const CurveInfo* stored = CurveDataManager::instance()->pointParams(handle->widgetNum(), handle->id());
    // Bounds keep the centre on the axes; a centre off them has no value.
    if (!stored || std::isnan(gain) || std::isnan(freq))
        return;
    // Starts from a copy of the stored record, so that the Q and the filter fields survive the
    // drag.
    CurveInfo info = *stored;
    info.gain = gain;
    // The bounds are whole pixels: at either end the centre can map a
    // fraction of a pixel past the range the editors and the device take.
    info.freq = qBound(HANDLE_FREQ_MIN, freq, HANDLE_FREQ_MAX);
    CurveDataManager::instance()->updatePoint(widgetNum, handle->id(), info);
    emit evt_CurveChanged(handle->id());
    update();
    if (!isPassPoint(handle->id()) && m_infoGroup)
        m_infoGroup->showAt(handle, true);
}

void WidgetOnPainting::on_buttonPFMoved(int x, int)
{
    auto* handle = qobject_cast<PushButtonEQ*>(sender());
    if (!handle || !m_curve)
        return;
    const float freq = m_curve->xToHz(x);
    const CurveInfo* stored = CurveDataManager::instance()->pointParams(handle->widgetNum(), handle->id());
    if (!stored || std::isnan(freq))
        return;
    // Each crossover handle stops at the other's frequency, and both stay in
    // the handles' range, also where the whole-pixel bounds would pass them
    // by a fraction of a pixel.
    float low = HANDLE_FREQ_MIN;
    float high = HANDLE_FREQ_MAX;
    const int other = handle->id() == HPF_POINT_ID ? LPF_POINT_ID : HPF_POINT_ID;
    // With the low-pass at 300 Hz, a high-pass dragged to 500 Hz stops at 300. The other frequency
    // is first brought into the handles' range, since a preset may have stored one outside it; low
    // thus stays at or below high, as qBound requires.
    if (const CurveInfo* o = m_curve->pointParams(other)) {
        if (handle->id() == HPF_POINT_ID)
            high = qBound(low, o->freq, high);
        else
            low = qBound(low, o->freq, high);
    }
    CurveInfo info = *stored;
    info.gain = 0;
    info.freq = qBound(low, freq, high);
    // Stored before the signal goes out, because the signal carries only the id: a receiver such
    // as WidgetPass::on_CurvePFChanged reads the frequency back from the manager.
    CurveDataManager::instance()->updatePoint(widgetNum, handle->id(), info);
    m_curve->updatePassHandleBoxes();
    emit evt_CurvePFChanged(handle->id());
    update();
}

void WidgetOnPainting::on_buttonClick()
{
    qDebug() << "on_buttonClick";
    auto* handle = qobject_cast<PushButtonEQ*>(sender());
    if (!handle)
        return;
    emit evt_EQButtonClick(handle->id());
    if (!isPassPoint(handle->id()) && m_infoGroup) {
        m_infoGroup->showAt(handle, true);
        // Remembered for updateLayout, which focuses this handle and moves the information group
        // along after a resize.
        m_currentHandle = handle;
    }
}

void WidgetOnPainting::on_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q)
{
    qDebug() << "on_QButtonMoved";
    if (!pEQPointInfo)
        return;
    const CurveInfo* stored = CurveDataManager::instance()->pointParams(pEQPointInfo->widgetNum(), pEQPointInfo->id());
    if (!stored)
        return;
    // Only the Q changes; frequency and gain are carried over, so the band's handle need not move.
    CurveInfo info = *stored;
    info.q = Q;
    CurveDataManager::instance()->updatePoint(widgetNum, pEQPointInfo->id(), info);
    emit evt_CurveChanged(pEQPointInfo->id());
    update();
}

void WidgetOnPainting::on_QButtonClick(EQPointInfo* pEQPointInfo)
{
    if (pEQPointInfo)
        emit evt_EQButtonClick(pEQPointInfo->id());
}

// ---------------------------------------------------------------- changes from the panels

void WidgetOnPainting::on_ConfigChanged(int num)
{
    // This id stands for no single handle that the information group could be shown at.
    if (num == ALL_BANDS_ID) {
        qDebug() << "隐藏";
        if (m_infoGroup)
            m_infoGroup->hide();
        return;
    }
    PushButtonEQ* handle = m_handles.value(num);
    const CurveInfo* info = m_curve ? m_curve->pointParams(num) : nullptr;
    if (!handle || !info)
        return;
    handle->move(handleTopLeft(handle, m_curve->hzToX(info->freq), m_curve->dbToY(info->gain)));
    if (!m_infoGroup)
        return;
    // During a batch each change replaces the remembered handle: bands 1, 2 and 3 changed in one
    // batch lead to a single showAt, for band 3.
    if (m_batchOpen)
        m_batchInfoHandle = handle;
    else
        m_infoGroup->showAt(handle, true);
}

void WidgetOnPainting::on_ConfigBatch(bool open)
{
    m_batchOpen = open;
    if (open) {
        m_batchInfoHandle = nullptr;
        return;
    }
    // The remembered handle is a QPointer, which turns null if the handle is deleted while the
    // batch is open.
    if (m_infoGroup && m_batchInfoHandle)
        m_infoGroup->showAt(m_batchInfoHandle, true);
    m_batchInfoHandle = nullptr;
}

void WidgetOnPainting::on_ConfigPFChanged(int num)
{
    PushButtonEQ* handle = m_handles.value(num);
    const CurveInfo* info = m_curve ? m_curve->pointParams(num) : nullptr;
    if (!handle || !info)
        return;
    // Uses the fixed crossover row, as updateLayout does; the stored gain of 0 would lift the
    // handle off it.
    const QPoint topLeft = handleTopLeft(handle, m_curve->hzToX(info->freq), m_curve->dbToY(PASS_ROW_DB));
    m_curve->updatePassHandleBoxes();
    handle->move(topLeft);
}

void WidgetOnPainting::on_ConfigLightChanged(int num, bool flag)
{
    PushButtonEQ* handle = m_handles.value(num);
    if (!handle)
        return;
    handle->setActive(flag);
    if (!m_infoGroup)
        return;
    if (isPassPoint(num))
        m_infoGroup->hide();
    else
        m_infoGroup->showAt(handle, true);
}

void WidgetOnPainting::on_PEQPASSChanged(int value)
{
    // Any value but 0 and 1 leaves the mode as it is and merely repaints.
    if (value == 1) {
        m_passThrough = true;
        qDebug() << "绘制直通";
    } else if (value == 0) {
        m_passThrough = false;
        qDebug() << "不绘制直通";
    }
    update();
}

void WidgetOnPainting::on_hideShowInfoWidget()
{
    if (m_infoGroup)
        m_infoGroup->hide();
}
