// Channels built as their page builds them (curve, crossover points, bands),
// a graph in a shown window, and drags through real mouse events.
#pragma once

#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <cmath>

#include "BandPoint.h"
#include "CurveDataManager.h"
#include "PushButtonEQ.h"
#include "WidgetCurve.h"

namespace eqtest {

inline CurveInfo pass(int filterType, float freq)
{
    CurveInfo info{};
    info.filterType = filterType;
    info.q = 0.71f;
    info.freq = freq;
    info.passType = PASS_LINKWITZ;
    info.passSlope = SLOPE_24DB;
    return info;
}

// Band k sits at 20 * 1.25^k Hz (25 Hz .. 20 kHz for 31 bands): neighbours
// are about 25 pixels apart, so handles never overlap.
inline float bandFrequency(int k)
{
    return 20.0f * std::pow(1.25f, float(k));
}

// The curve of channel ch with its points registered in the order the page's
// editors register them, and their start values.
inline CurveData* buildChannel(int ch, int bands, float hpf = 40.0f, float lpf = 15000.0f)
{
    CurveDataManager* m = CurveDataManager::instance();
    m->createCurveData(ch);
    CurveData* curve = m->getCurveData(ch);
    curve->registerPoint(LPF_POINT_ID, POINT_KIND_LPF);
    curve->registerPoint(HPF_POINT_ID, POINT_KIND_HPF);
    m->updatePoint(ch, LPF_POINT_ID, pass(FILTER_LPF_24DB, lpf));
    m->updatePoint(ch, HPF_POINT_ID, pass(FILTER_HPF_24DB, hpf));
    for (int k = 1; k <= bands; ++k) {
        curve->registerPoint(k, POINT_KIND_BAND);
        m->updatePoint(ch, k, band(bandFrequency(k), 0.0f, 4.3f));
    }
    return curve;
}

// A window with the graph of a channel at (40, 60), room around it for drags
// past the graph's edges (most of it on the right, where the handles start).
struct GraphWindow {
    QWidget host;
    WidgetCurve* curve = nullptr;

    explicit GraphWindow(int ch, QSize frame = QSize(WidgetCurve::FRAME_WIDTH, WidgetCurve::FRAME_HEIGHT))
    {
        host.resize(frame.width() + 600, frame.height() + 120);
        curve = new WidgetCurve(ch, &host);
        curve->move(40, 60);
        if (frame != curve->size())
            curve->resize(frame);
        host.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&host); }
    WidgetOnPainting* painting() const { return curve->m_painting; }
    PushButtonEQ* handle(int id) const { return curve->m_painting->handle(id); }
    QWindow* window() { return host.windowHandle(); }

    // A point of a widget in window coordinates.
    QPoint inWindow(const QWidget* w, QPoint p) const { return w->mapTo(&host, p); }
    QPoint centreInWindow(const QWidget* w) const { return inWindow(w, w->rect().center()); }

    // Press on the widget's centre, move by delta in four steps, release.
    void drag(QWidget* w, QPoint delta, bool release = true)
    {
        const QPoint start = centreInWindow(w);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(window(), start + delta * i / 4);
        if (release)
            QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, start + delta);
    }
};

// Centre of a handle in the graph's pixels.
inline QPoint handleCentre(const QWidget* handle)
{
    return handle->pos() + QPoint(handle->width() / 2, handle->height() / 2);
}

}  // namespace eqtest
