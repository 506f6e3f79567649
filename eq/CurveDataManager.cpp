/*
 * Keeps one curve per widget number and forwards point, type and painting calls to it, doing
 * nothing or returning a fallback when the number has no curve. Linking is recorded twice, as the
 * group number inside each curve and as a list of curves under that number, and the link
 * operations have to change both together. Group numbers are themselves widget numbers, with 0
 * meaning unlinked; joining a group first copies the points of the curve whose number is the key.
 * After that, updatePoint repeats each change in the other members. Emptied lists stay in the map
 * under their keys, where firstEmptyGroup finds them.
 */
#include "CurveDataManager.h"

#include <QColor>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

CurveDataManager *CurveDataManager::instance()
{
    // Lives until the process ends, like the curves it owns.
    static CurveDataManager *manager = nullptr;
    if (!manager)
        manager = new CurveDataManager;
    return manager;
}

CurveDataManager::CurveDataManager(QObject *parent)
    : QObject(parent)
{
}

// The curves are created without a QObject parent, so they are deleted here by hand, the replaced
// ones included.
CurveDataManager::~CurveDataManager()
{
    qDeleteAll(m_curves);
    qDeleteAll(m_replacedCurves);
}

int CurveDataManager::createCurveData(int widgetNum)
{
    qDebug() << "第" << widgetNum << "号界面创建数据缓存";
    auto *curve = new CurveData(widgetNum);
    auto it = m_curves.find(widgetNum);
    if (it != m_curves.end()) {
        // Graphs and groups may still point at the earlier curve.
        m_replacedCurves.append(it.value());
        it.value() = curve;
    } else {
        m_curves.insert(widgetNum, curve);
    }
    // Number 0 gets no list because group 0 stands for "not linked".
    if (widgetNum != 0)
        m_groups.insert(widgetNum, QList<CurveData *>());
    return 0;
}

CurveData *CurveDataManager::getCurveData(int widgetNum) const
{
    return m_curves.value(widgetNum, nullptr);
}

// The pointer leads to the point's live record, not to a snapshot; a caller that needs the old
// values across an update must copy them first.
const CurveInfo *CurveDataManager::pointParams(int widgetNum, int pointId) const
{
    const CurveData *curve = getCurveData(widgetNum);
    return curve ? curve->pointParams(pointId) : nullptr;
}

void CurveDataManager::hidePoint(int widgetNum, int pointId)
{
    if (CurveData *curve = getCurveData(widgetNum))
        curve->hidePoint(pointId);
}

void CurveDataManager::showPoint(int widgetNum, int pointId)
{
    if (CurveData *curve = getCurveData(widgetNum))
        curve->showPoint(pointId);
}

void CurveDataManager::updatePoint(int widgetNum, int pointId, const CurveInfo &info)
{
    CurveData *curve = getCurveData(widgetNum);
    if (!curve)
        return;
    // The addressed curve is written first, linked or not; the group only decides who else
    // receives the record.
    curve->setPoint(pointId, info);
    const auto it = m_groups.constFind(curve->group());
    if (curve->group() == 0 || it == m_groups.constEnd())
        return;
    const QList<CurveData *> members = it.value();
    for (CurveData *member : members) {
        // Members are written with setPoint rather than updatePoint, so a write to one member does
        // not start another round through the group.
        if (member->widgetNum() != widgetNum)
            member->setPoint(pointId, info);
    }
}

// The curve leaves its old group before it joins the new one, so it is never filed in two lists.
// Example: (2, 1) copies curve 1's points into curve 2 and appends curve 2 to list 1. Curve 1 is
// not added by this; it becomes a member through its own call (1, 1).
void CurveDataManager::setLink(QPair<int, int> link)
{
    const int widgetNum = link.first;
    const int group = link.second;
    CurveData *curve = getCurveData(widgetNum);
    if (!curve)
        return;

    const int old = curve->group();
    if (old != 0) {
        QList<CurveData *> &list = m_groups[old];
        const int i = list.indexOf(curve);
        if (i >= 0) {
            list.removeAt(i);
            // Checked only after a removal, so a group that has just been started by its first
            // member may hold a single curve.
            if (list.size() == 1) {
                // A group of one is dissolved.
                list.first()->setGroup(0);
                list.clear();
            }
        }
        curve->setGroup(0);
    }

    if (group != 0) {
        m_groups[group];  // the list exists before the copy
        curve->setGroup(group);
        copyCurve(group, widgetNum);
        m_groups[group].append(curve);
    }
}

void CurveDataManager::copyCurve(int from, int to)
{
    const CurveData *src = getCurveData(from);
    CurveData *dst = getCurveData(to);
    if (!src || !dst)
        return;
    // The two crossover points are not bands: 33 registered points give bands 1 to 31. This relies
    // on the source having both crossover points and bands numbered from 1 without gaps.
    const int bands = src->pointCount() - 2;
    auto copyPoint = [src, dst](int id) {
        if (const CurveInfo *info = src->pointParams(id)) {
            // Source and destination are the same curve when a curve joins the group of its own
            // number; the local copy keeps setPoint from reading the record it is writing.
            const CurveInfo copy = *info;
            dst->setPoint(id, copy);
        }
    };
    for (int id = 1; id <= bands; ++id)
        copyPoint(id);
    copyPoint(LPF_POINT_ID);
    copyPoint(HPF_POINT_ID);
}

QList<int> CurveDataManager::linkedWidgets(int widgetNum) const
{
    const CurveData *curve = getCurveData(widgetNum);
    if (!curve || curve->group() == 0)
        return {};
    return groupMembers(curve->group());
}

// Tells 0, a curve without a group, apart from -1, no curve at all.
int CurveDataManager::linkGroup(int widgetNum) const
{
    const CurveData *curve = getCurveData(widgetNum);
    return curve ? curve->group() : -1;
}

void CurveDataManager::drawGrid(QPaintDevice *device, int widgetNum, const QColor &gridColor, const QFont &font,
                                const QColor &textColor) const
{
    if (const CurveData *curve = getCurveData(widgetNum))
        curve->drawGrid(device, gridColor, font, textColor);
}

void CurveDataManager::drawCurve(QPaintDevice *device, int widgetNum, const QColor &lineColor,
                                 const QColor &fillColor, bool fill) const
{
    if (const CurveData *curve = getCurveData(widgetNum))
        curve->drawCurve(device, lineColor, fillColor, fill);
}

// With x = 100 and a text 30 pixels wide, drawing starts at 85; with y = 50 and an ascent of 12,
// the baseline is at 56.
void CurveDataManager::drawCenteredText(QPaintDevice *device, const QFont &font, const QColor &color, int x, int y,
                                        const QString &text)
{
    if (!device)
        return;
    QPainter painter(device);
    if (!painter.isActive())
        return;
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawText(x - metrics.horizontalAdvance(text) / 2, y + metrics.ascent() / 2, text);
}

// ---------------------------------------------------------------- alternate window

void CurveDataManager::setCurveType(int widgetNum, int type)
{
    if (CurveData *curve = getCurveData(widgetNum))
        curve->setType(type);
}

// False as well when either of the two curves does not exist.
bool CurveDataManager::isSameTypeAsCurrent(int widgetNum) const
{
    const CurveData *current = getCurveData(m_currentWidget);
    const CurveData *curve = getCurveData(widgetNum);
    return current && curve && current->type() == curve->type();
}

int CurveDataManager::curveType(int widgetNum) const
{
    const CurveData *curve = getCurveData(widgetNum);
    return curve ? curve->type() : 0;
}

// Only the lists are emptied, their keys remain, so afterwards firstEmptyGroup returns the
// smallest key.
void CurveDataManager::clearLinks()
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        for (CurveData *member : qAsConst(it.value()))
            member->setGroup(0);
        it.value().clear();
    }
}

// Example: widget 3 in group 1 with members 1 and 3 moves both to list 3 and leaves list 1 empty.
// Only the membership moves; no points are copied.
void CurveDataManager::mergeLinkGroup(int widgetNum)
{
    CurveData *curve = getCurveData(widgetNum);
    if (!curve)
        return;
    const int b = curve->group();
    if (b == widgetNum || b == 0 || !m_groups.contains(b))
        return;
    const QList<CurveData *> members = m_groups.value(b);
    QList<CurveData *> &target = m_groups[widgetNum];
    for (CurveData *member : members) {
        member->setGroup(widgetNum);
        target.append(member);
    }
    m_groups[b].clear();
}

QList<int> CurveDataManager::groupMembers(int group) const
{
    QList<int> numbers;
    const auto it = m_groups.constFind(group);
    if (it == m_groups.constEnd())
        return numbers;
    for (const CurveData *member : it.value())
        numbers.append(member->widgetNum());
    return numbers;
}

// Members that stay keep their order. If 1 leaves the group {1, 2, 3} under key 1, then 2 and 3
// move to key 2; if 3 leaves instead, the key stays 1. If 1 leaves {1, 2}, the lone curve 2 is
// unlinked too. When no member matches, nothing changes.
template <typename Pred>
void CurveDataManager::leaveGroup(int key, Pred leaves)
{
    auto it = m_groups.find(key);
    if (key == 0 || it == m_groups.end())
        return;
    QList<CurveData *> remaining;
    bool removed = false;
    for (CurveData *member : qAsConst(it.value())) {
        if (leaves(member)) {
            member->setGroup(0);
            removed = true;
        } else {
            remaining.append(member);
        }
    }
    if (!removed)
        return;

    if (remaining.size() >= 2) {
        // The first remaining member becomes the key.
        const int k = remaining.first()->widgetNum();
        // The stored group numbers must follow the new key, or updatePoint would look up the old
        // list.
        for (CurveData *member : qAsConst(remaining))
            member->setGroup(k);
        if (k != key) {
            m_groups[key].clear();
            m_groups[k].append(remaining);
        } else {
            m_groups[key] = remaining;
        }
    } else {
        for (CurveData *member : qAsConst(remaining))
            member->setGroup(0);
        m_groups[key].clear();
    }
}

void CurveDataManager::unlink(int widgetNum)
{
    CurveData *curve = getCurveData(widgetNum);
    if (!curve)
        return;
    const int b = curve->group();
    if (b == 0 || !m_groups.contains(b))
        return;
    // A curve missing from its own group's list only forgets the group.
    leaveGroup(b, [curve](const CurveData *member) { return member == curve; });
    curve->setGroup(0);
}

// If both are in one group, the first call removes them together and the second block finds group
// 0. From {1, 2, 3, 4}, taking out 1 and 2 leaves {3, 4} under key 3. In separate groups, each
// group is reduced on its own.
void CurveDataManager::unlinkPair(int a, int b)
{
    auto leaves = [a, b](const CurveData *member) {
        return member->widgetNum() == a || member->widgetNum() == b;
    };
    if (CurveData *curveA = getCurveData(a)) {
        if (curveA->group() != 0)
            leaveGroup(curveA->group(), leaves);
        curveA->setGroup(0);
    }
    if (CurveData *curveB = getCurveData(b)) {
        if (curveB->group() != 0)
            leaveGroup(curveB->group(), leaves);
        curveB->setGroup(0);
    }
}

int CurveDataManager::firstEmptyGroup() const
{
    // Keys ascend in a QMap, so the first empty list found has the smallest key.
    for (auto it = m_groups.constBegin(); it != m_groups.constEnd(); ++it) {
        if (it.value().isEmpty())
            return it.key();
    }
    return -1;
}
