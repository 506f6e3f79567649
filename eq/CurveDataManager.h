// Process-wide registry of the channels' curve models, by widget number (the
// channel 1..7), and of the link groups through which linked channels mirror
// each other's points.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

#include "CurveData.h"

class QColor;
class QFont;
class QPaintDevice;
class QString;

class CurveDataManager : public QObject
{
    Q_OBJECT

public:
    // The process's registry, created on first use (GUI thread).
    static CurveDataManager *instance();

    // A registry of its own; the process uses instance().
    explicit CurveDataManager(QObject *parent = nullptr);
    ~CurveDataManager() override;

    // Creates the curve of widgetNum and an empty link list under that key;
    // an earlier curve of the same number is replaced (and kept alive).
    int createCurveData(int widgetNum);
    CurveData *getCurveData(int widgetNum) const;

    const CurveInfo *pointParams(int widgetNum, int pointId) const;
    void hidePoint(int widgetNum, int pointId);
    void showPoint(int widgetNum, int pointId);
    // Stores the record in the point and in the same point of every other
    // member of the curve's link group (hidden points ignore it).
    void updatePoint(int widgetNum, int pointId, const CurveInfo &info);

    // (widgetNum, group): leaves the curve's group (a group of one left
    // behind is dissolved), then, for a group other than 0, copies the
    // group source's points into the curve and joins.
    void setLink(QPair<int, int> link);
    // Copies the records of bands 1..pointCount()-2 and of the two crossover
    // points from one curve to the other.
    void copyCurve(int from, int to);
    // Members of widgetNum's group in the order they joined, widgetNum
    // included; empty without a group.
    QList<int> linkedWidgets(int widgetNum) const;
    // The curve's group, -1 without a curve.
    int linkGroup(int widgetNum) const;

    void drawGrid(QPaintDevice *device, int widgetNum, const QColor &gridColor, const QFont &font,
                  const QColor &textColor) const;
    void drawCurve(QPaintDevice *device, int widgetNum, const QColor &lineColor, const QColor &fillColor,
                   bool fill) const;
    // Text centred horizontally on x with its baseline at y + ascent/2.
    static void drawCenteredText(QPaintDevice *device, const QFont &font, const QColor &color, int x, int y,
                                 const QString &text);

    // ---- operations of the alternate main window
    void setCurveType(int widgetNum, int type);
    void setCurrentWidget(int widgetNum) { m_currentWidget = widgetNum; }
    bool isSameTypeAsCurrent(int widgetNum) const;
    void clearLinks();
    // The members of widgetNum's group move to a group keyed by widgetNum.
    void mergeLinkGroup(int widgetNum);
    QList<int> groupMembers(int group) const;
    void unlink(int widgetNum);
    void unlinkPair(int a, int b);
    int curveType(int widgetNum) const;
    int currentWidget() const { return m_currentWidget; }
    // Smallest key whose list is empty, -1 when every list has members.
    int firstEmptyGroup() const;

private:
    // Removes the members accepted by `leaves` from the list under key and
    // re-keys or dissolves what remains.
    template <typename Pred>
    void leaveGroup(int key, Pred leaves);

    QMap<int, QList<CurveData *>> m_groups;
    QMap<int, CurveData *> m_curves;
    QList<CurveData *> m_replacedCurves;
    int m_currentWidget = 1;
};
