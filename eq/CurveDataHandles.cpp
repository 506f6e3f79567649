// The handle side of the curve model: the graph's point handles, their drag
// bounds and x lock, and the information group.
#include "CurveData.h"

#include "InfoShowGroup.h"
#include "PushButtonEQ.h"
#include "StyleSheets.h"

namespace {

constexpr int HANDLE_SIZE = 16;

QString handleText(int id)
{
    if (id == LPF_POINT_ID)
        return QStringLiteral("L");
    if (id == HPF_POINT_ID)
        return QStringLiteral("H");
    return QString::number(id);
}

// The text serves twice, as the button's label and as the tail of its object name: "L" gives
// "eqHandleL", band 3 gives "eqHandle3". No drag bounds are set here, so layoutHandleBoxes has to
// run once the handles are filed and the plot has its geometry.
PushButtonEQ *makeHandle(int id, int widgetNum, EQPointInfo *point, const QString &text, QWidget *parent)
{
    auto *handle = new PushButtonEQ(id, widgetNum, point, parent);
    handle->setObjectName(QStringLiteral("eqHandle%1").arg(text));
    PushButtonEQ::initButton(handle, text, 0, 0, HANDLE_SIZE, HANDLE_SIZE, stylePushButtonEQ, stylePushButtonEQ_on);
    return handle;
}

void applyBounds(PushButtonEQ *handle, const HandleBounds &b)
{
    handle->setBounds(b.minX, b.maxX, b.minY, b.maxY);
}

}  // namespace

InfoShowGroup *CurveData::infoGroup() const
{
    return m_infoGroup;
}

void CurveData::setInfoGroup(InfoShowGroup *group)
{
    m_infoGroup = group;
}

// Filing a second handle under an id replaces only the map entry; the earlier button remains a
// child of its parent.
PushButtonEQ *CurveData::createHandle(int id, QWidget *parent)
{
    EQPointInfo *point = pointInfo(id);
    if (!point)
        return nullptr;
    PushButtonEQ *handle = makeHandle(id, m_widgetNum, point, handleText(id), parent);
    m_handles.insert(id, handle);
    return handle;
}

// Here the crossover handles carry the numbers 2049 and 2050 instead of "L" and "H", in their
// object names too.
void CurveData::createAllHandles(QWidget *parent)
{
    for (auto it = m_points.constBegin(); it != m_points.constEnd(); ++it)
        m_handles.insert(it.key(), makeHandle(it.key(), m_widgetNum, it.value(), QString::number(it.key()), parent));
}

void CurveData::layoutHandleBoxes()
{
    for (auto it = m_handles.constBegin(); it != m_handles.constEnd(); ++it) {
        PushButtonEQ *handle = it.value();
        // The key outlives its button: the QPointer reads null after the button is destroyed.
        if (!handle)
            continue;
        // Taken from the button itself rather than from HANDLE_SIZE, so the bounds follow its
        // present size; a width of 16 gives 8.
        const int hw = handle->width() / 2;
        const int hh = handle->height() / 2;
        if (it.key() == HPF_POINT_ID)
            applyBounds(handle, highPassHandleBounds(hw, hh));
        else if (it.key() == LPF_POINT_ID)
            applyBounds(handle, lowPassHandleBounds(hw, hh));
        else
            applyBounds(handle, bandHandleBounds(hw, hh));
    }
}

// Moving one crossover point shifts a limit of the other handle, so both are recomputed. The new
// frequency must already be stored in the point.
void CurveData::updatePassHandleBoxes()
{
    if (PushButtonEQ *high = m_handles.value(HPF_POINT_ID))
        applyBounds(high, highPassHandleBounds(high->width() / 2, high->height() / 2));
    if (PushButtonEQ *low = m_handles.value(LPF_POINT_ID))
        applyBounds(low, lowPassHandleBounds(low->width() / 2, low->height() / 2));
}

void CurveData::setBandHandlesLocked(bool flag)
{
    for (auto it = m_handles.constBegin(); it != m_handles.constEnd(); ++it) {
        // QMap iterates in ascending key order, so the bands come before 2049 and 2050 and the
        // loop can end at the first crossover handle. This holds only while band ids stay below
        // 2049.
        if (it.key() == LPF_POINT_ID || it.key() == HPF_POINT_ID)
            break;
        if (PushButtonEQ *handle = it.value())
            handle->setXLocked(flag);
    }
}

InfoShowGroup *CurveData::createInfoGroup(QWidget *graph)
{
    auto *group = new InfoShowGroup(graph, graph);
    m_infoGroup = group;
    return group;
}
