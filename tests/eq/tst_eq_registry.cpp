// Registry of the channels' curves and their link groups.
#include <QtTest>

#include <QImage>

#include "BandPoint.h"
#include "CurveDataManager.h"

namespace {

using eqtest::band;

// Starts from a value-initialised record, so fields not named here, such as gain and spare, have
// defined values when sameRecord compares them.
CurveInfo pass(int filterType, float freq, int family, int slope)
{
    CurveInfo info{};
    info.filterType = filterType;
    info.q = 0.67f;
    info.freq = freq;
    info.passType = family;
    info.passSlope = slope;
    return info;
}

// Builds channel ch as its page does: curve, crossover points, bands with
// values that differ per channel, then the graph's layout.
void buildChannel(CurveDataManager &m, int ch, int bands = 31)
{
    // The curve has to exist before its points can be registered, and each id is registered before
    // updatePoint writes it: a point that was not registered has no record, as
    // copyCurveBetweenBandCounts shows.
    m.createCurveData(ch);
    CurveData *curve = m.getCurveData(ch);
    curve->registerPoint(LPF_POINT_ID, POINT_KIND_LPF);
    curve->registerPoint(HPF_POINT_ID, POINT_KIND_HPF);
    m.updatePoint(ch, LPF_POINT_ID, pass(FILTER_LPF_24DB, 4000.0f + ch, PASS_LINKWITZ, SLOPE_24DB));
    m.updatePoint(ch, HPF_POINT_ID, pass(FILTER_HPF_36DB, 50.0f + ch, PASS_BUTTERWORTH, SLOPE_36DB));
    for (int k = 1; k <= bands; ++k) {
        curve->registerPoint(k, POINT_KIND_BAND);
        // Channel 1, band 5 gets frequency 126, gain -1 and q 1.1; channel 2 gets 127, 0 and 1.2.
        // Gain repeats every five channels (1 and 6 both have -1), but frequency and q still tell
        // them apart.
        m.updatePoint(ch, k, band(25.0f * k + ch, float(ch % 5) - 2.0f, 1.0f + 0.1f * ch));
    }
    curve->layoutPlot(PLOT_DESIGN_WIDTH, PLOT_DESIGN_HEIGHT);
}

// Keeps the list's own order instead of sorting, so expected strings such as [3,4,2] also check
// the order in which widgets joined. An empty list gives [].
QString listText(const QList<int> &list)
{
    QStringList parts;
    for (int v : list)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Applies "w:g w:g ..." as setLink calls.
void applySteps(CurveDataManager &m, const QString &steps)
{
    // Steps run left to right, and order matters: "1:1 2:1 1:2 2:2" first forms group 1, then
    // breaks it up. Each item needs its colon, because both halves are read by index.
    const QStringList items = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList pair = item.split(QLatin1Char(':'));
        m.setLink({pair.at(0).toInt(), pair.at(1).toInt()});
    }
}

// "linked: ... | groups: ... | lists: ..." for channels 1..n.
QString state(const CurveDataManager &m, int n)
{
    // The three sections look at the same links from different sides: the members each widget
    // sees, the group number it stores, and the list kept under its number as a key. Printing all
    // of them exposes a change that updated one side and not the others.
    QStringList linked, groups, lists;
    for (int w = 1; w <= n; ++w) {
        linked << listText(m.linkedWidgets(w));
        groups << QString::number(m.linkGroup(w));
        lists << listText(m.groupMembers(w));
    }
    return linked.join(QLatin1Char(' ')) + QStringLiteral(" | ") + groups.join(QLatin1Char(' '))
           + QStringLiteral(" | ") + lists.join(QLatin1Char(' '));
}

// Leaves out kind, which belongs to the point and stays put when a record is copied. Exact float
// comparison works here because the values are copied, not recomputed.
bool sameRecord(const CurveInfo &a, const CurveInfo &b)
{
    return a.filterType == b.filterType && a.q == b.q && a.gain == b.gain && a.freq == b.freq
           && a.spare == b.spare && a.passType == b.passType && a.passSlope == b.passSlope;
}

}  // namespace

// Tests of curve storage, link groups and the operations built on them. Apart from
// instanceIsShared, the tests work on a local manager, so no links or curves carry over from one
// to the next. Slots ending in _data fill the table for the slot of the same name, which then runs
// once per row.
class TestEqRegistry : public QObject
{
    Q_OBJECT

private slots:
    void setLinkSequences_data();
    void setLinkSequences();
    void joiningCopiesTheSource();
    void updatePropagatesToGroup();
    void updateSkipsHiddenMembers();
    void hideAndShowStayOnOneCurve();
    void copyCurveBetweenBandCounts();
    void unknownWidgetNumbers();
    void createCurveDataLogsAndReplaces();
    void instanceIsShared();
    void paintingEntryPoints();

    // operations of the alternate main window
    void unlink_data();
    void unlink();
    void unlinkNotListed();
    void mergeLinkGroup();
    void unlinkPair_data();
    void unlinkPair();
    void clearLinks();
    void firstEmptyGroup();
    void curveTypes();
};

void TestEqRegistry::setLinkSequences_data()
{
    // Column names and types have to match the QFETCH calls in setLinkSequences, since values are
    // looked up by name at run time.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");

    // linked widgets of 1..4 | groups of 1..4 | lists under 1..4
    QTest::newRow("CH1 source") << "1:1 2:1"
                                << "[1,2] [1,2] [] [] | 1 1 0 0 | [1,2] [] [] []";
    QTest::newRow("CH2 source") << "1:2 2:2"
                                << "[1,2] [1,2] [] [] | 2 2 0 0 | [] [1,2] [] []";
    QTest::newRow("unlink pair") << "1:2 2:2 1:0 2:0"
                                 << "[] [] [] [] | 0 0 0 0 | [] [] [] []";
    // Widget 1 leaving would leave 2 alone in the group, so the group is dissolved and 2 drops to
    // group 0 as well.
    QTest::newRow("first leaves, group dissolved") << "1:2 2:2 1:0"
                                                   << "[] [] [] [] | 0 0 0 0 | [] [] [] []";
    // A group of one is allowed when it comes from joining. The list under 1 then holds only 2:
    // the key's own widget is not added for it.
    QTest::newRow("second joins alone") << "2:1"
                                        << "[] [2] [] [] | 0 1 0 0 | [2] [] [] []";
    // The second 2:1 first takes 2 out of [1,2], which dissolves the group and frees 1, then adds
    // 2 again by itself. The result equals a lone 2:1.
    QTest::newRow("rejoin dissolves then rejoins") << "1:1 2:1 2:1"
                                                   << "[] [2] [] [] | 0 1 0 0 | [2] [] [] []";
    // 1:2 takes 1 out of group 1 and so frees 2; 2:2 then joins it, giving [1,2] under key 2 and
    // an empty list under 1.
    QTest::newRow("source switches") << "1:1 2:1 1:2 2:2"
                                     << "[1,2] [1,2] [] [] | 2 2 0 0 | [] [1,2] [] []";
    QTest::newRow("two pairs") << "1:1 2:1 3:4 4:4"
                               << "[1,2] [1,2] [3,4] [3,4] | 1 1 4 4 | [1,2] [] [] [3,4]";
    QTest::newRow("three members") << "1:1 2:1 3:1"
                                   << "[1,2,3] [1,2,3] [1,2,3] [] | 1 1 1 0 | [1,2,3] [] [] []";
    // Two members remain, so the group survives under key 1 with its order unchanged.
    QTest::newRow("one of three leaves") << "1:1 2:1 3:1 2:0"
                                         << "[1,3] [] [1,3] [] | 1 0 1 0 | [1,3] [] [] []";
    // Leaving [1,2] dissolves group 1, so widget 1 ends in group 0. Widget 2 is appended behind
    // the existing members, giving [3,4,2], not a sorted list.
    QTest::newRow("moves between groups") << "1:1 2:1 3:3 4:3 2:3"
                                          << "[] [3,4,2] [3,4,2] [3,4,2] | 0 3 3 3 | [] [] [3,4,2] []";
    // No curve 9 exists, yet widget 1 still stores group 9 and sees itself as linked. The last
    // section covers only keys 1 to 4, so it is empty.
    QTest::newRow("group without a curve") << "1:9"
                                           << "[1] [] [] [] | 9 0 0 0 | [] [] [] []";
    // Widget 8 has no curve, so its join must not put an 8 into the list under 1.
    QTest::newRow("unknown widget ignored") << "8:1 1:1 8:0"
                                            << "[1] [] [] [] | 1 0 0 0 | [1] [] [] []";
}

void TestEqRegistry::setLinkSequences()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    CurveDataManager m;
    // All four curves are needed: setLink ignores a widget without one, and state() reads 1 to 4.
    // Five bands are enough because only links are compared.
    for (int ch = 1; ch <= 4; ++ch)
        buildChannel(m, ch, 5);
    applySteps(m, steps);
    QCOMPARE(state(m, 4), expected);
}

void TestEqRegistry::joiningCopiesTheSource()
{
    // With source 1 the key's own curve joins first; with source 2 it joins last, after the other
    // channel is already in the group. Both orders have to end with equal curves.
    for (int source : {1, 2}) {
        CurveDataManager m;
        buildChannel(m, 1);
        buildChannel(m, 2);
        // Picks the other of the pair: 3 - 1 = 2 and 3 - 2 = 1.
        const int other = 3 - source;
        m.setLink({1, source});
        m.setLink({2, source});

        const CurveData *src = m.getCurveData(source);
        const CurveData *dst = m.getCurveData(other);
        for (int id : src->points().keys()) {
            QVERIFY2(sameRecord(*src->pointParams(id), *dst->pointParams(id)), qPrintable(QString::number(id)));
            QCOMPARE(dst->pointParams(id)->kind, src->pointParams(id)->kind);
            // Samples columns 0, 17, 34 and so on, to check that the computed response followed
            // the copied parameters.
            for (int i = 0; i < CURVE_COLUMN_COUNT; i += 17)
                QCOMPARE(dst->pointInfo(id)->column(i)->gain, src->pointInfo(id)->column(i)->gain);
        }
    }
}

void TestEqRegistry::updatePropagatesToGroup()
{
    CurveDataManager m;
    for (int ch = 1; ch <= 3; ++ch)
        buildChannel(m, ch);
    // Copied by value, because pointParams returns a pointer to the live record and a later update
    // would show through it.
    const CurveInfo before3 = *m.pointParams(3, 5);

    // Unlinked: one curve only.
    m.updatePoint(1, 5, band(1000, 6, 2));
    QCOMPARE(m.pointParams(1, 5)->gain, 6.0f);
    QVERIFY(sameRecord(*m.pointParams(3, 5), before3));
    QVERIFY(m.pointParams(2, 5)->gain != 6.0f);

    m.setLink({1, 1});
    m.setLink({2, 1});
    // Written through widget 2, which is not the key, so the change has to travel to 1 as well.
    // The spare value 7 must arrive with it, while kind stays that of a band on both curves.
    CurveInfo info = band(2000, -4.5f, 3);
    info.kind = POINT_KIND_HPF;  // never copied
    info.spare = 7;
    m.updatePoint(2, 5, info);
    for (int ch : {1, 2}) {
        const CurveInfo *p = m.pointParams(ch, 5);
        QVERIFY(sameRecord(*p, info));
        QCOMPARE(p->kind, int(POINT_KIND_BAND));
        // The column nearest 2000 must read the band's full gain, -4.5, so the response was
        // recomputed on both curves and not just the record stored.
        QCOMPARE(m.getCurveData(ch)->pointInfo(5)->column(m.getCurveData(ch)->pointInfo(5)->nearestColumn(2000))->gain,
                 -4.5f);
    }
    QVERIFY(sameRecord(*m.pointParams(3, 5), before3));

    // Crossover points travel too.
    const CurveInfo lpf = pass(FILTER_LPF_48DB, 3000, PASS_BESSEL, SLOPE_48DB);
    // pass() does not set kind, yet the point on curve 2 must remain an LPF point after taking
    // this record.
    m.updatePoint(1, LPF_POINT_ID, lpf);
    QVERIFY(sameRecord(*m.pointParams(2, LPF_POINT_ID), lpf));
    QCOMPARE(m.pointParams(2, LPF_POINT_ID)->kind, int(POINT_KIND_LPF));
}

void TestEqRegistry::updateSkipsHiddenMembers()
{
    CurveDataManager m;
    buildChannel(m, 1);
    buildChannel(m, 2);
    m.setLink({1, 1});
    m.setLink({2, 1});
    const CurveInfo kept = *m.pointParams(1, 5);

    // Hiding is checked separately for each curve: hidden point 5 on curve 1 keeps its old record,
    // while the visible one on curve 2 takes gain 9.
    m.hidePoint(1, 5);
    m.updatePoint(2, 5, band(300, 9, 1));
    QVERIFY(sameRecord(*m.pointParams(1, 5), kept));
    QCOMPARE(m.pointParams(2, 5)->gain, 9.0f);

    // A hidden point of the writer's own curve ignores it, the member takes it.
    m.showPoint(1, 5);
    m.hidePoint(2, 6);
    m.updatePoint(2, 6, band(400, -8, 1));
    QCOMPARE(m.pointParams(1, 6)->gain, -8.0f);
    QVERIFY(m.pointParams(2, 6)->gain != -8.0f);
}

void TestEqRegistry::hideAndShowStayOnOneCurve()
{
    CurveDataManager m;
    buildChannel(m, 1);
    buildChannel(m, 2);
    m.setLink({1, 1});
    m.setLink({2, 1});
    // Linked curves share parameter updates but not visibility, so hiding point 3 on curve 1
    // leaves it shown on curve 2.
    m.hidePoint(1, 3);
    QVERIFY(m.getCurveData(1)->pointInfo(3)->isHidden());
    QVERIFY(!m.getCurveData(2)->pointInfo(3)->isHidden());
    m.showPoint(1, 3);
    QVERIFY(!m.getCurveData(1)->pointInfo(3)->isHidden());
}

void TestEqRegistry::copyCurveBetweenBandCounts()
{
    CurveDataManager m;
    buildChannel(m, 1, 31);
    buildChannel(m, 5, 15);
    // Kept to prove that the copy did something. Band 15 of channel 5 starts at frequency 380 and
    // gain -2, against 376 and -1 on channel 1.
    const CurveInfo before = *m.pointParams(5, 15);
    m.copyCurve(1, 5);
    for (int k = 1; k <= 15; ++k)
        QVERIFY(sameRecord(*m.pointParams(5, k), *m.pointParams(1, k)));
    // Copying fills points the target already has and does not register more, so band 16 stays
    // absent on the 15-band curve.
    QVERIFY(!m.pointParams(5, 16));
    QVERIFY(sameRecord(*m.pointParams(5, HPF_POINT_ID), *m.pointParams(1, HPF_POINT_ID)));
    QVERIFY(!sameRecord(before, *m.pointParams(5, 15)));

    // Back the other way only bands 1..15 and the crossover points move.
    buildChannel(m, 6, 15);
    const CurveInfo band20 = *m.pointParams(1, 20);
    m.copyCurve(6, 1);
    QVERIFY(sameRecord(*m.pointParams(1, 3), *m.pointParams(6, 3)));
    QVERIFY(sameRecord(*m.pointParams(1, 20), band20));

    // Copying onto itself changes nothing.
    const CurveInfo own = *m.pointParams(6, 2);
    m.copyCurve(6, 6);
    QVERIFY(sameRecord(*m.pointParams(6, 2), own));
    // A missing curve on either side must simply be tolerated; nothing is compared afterwards.
    m.copyCurve(6, 8);
    m.copyCurve(8, 6);
}

void TestEqRegistry::unknownWidgetNumbers()
{
    CurveDataManager m;
    buildChannel(m, 1);
    QVERIFY(!m.getCurveData(8));
    QVERIFY(!m.pointParams(8, 1));
    QVERIFY(!m.pointParams(1, 0));
    QVERIFY(!m.pointParams(1, ALL_BANDS_ID));
    // -1 means there is no such curve, as distinct from 0, which means a curve in no group.
    QCOMPARE(m.linkGroup(8), -1);
    QVERIFY(m.linkedWidgets(8).isEmpty());
    QVERIFY(m.groupMembers(8).isEmpty());
    QCOMPARE(m.curveType(8), 0);
    QVERIFY(!m.isSameTypeAsCurrent(8));
    // None of these calls may create a curve or leave a trace. The final state() check would show
    // an 8 under key 1 if setLink had stored it.
    m.updatePoint(8, 1, band(100, 1, 1));
    m.hidePoint(8, 1);
    m.showPoint(8, 1);
    m.setLink({8, 1});
    m.unlink(8);
    m.mergeLinkGroup(8);
    m.setCurveType(8, 2);
    QCOMPARE(state(m, 1), QStringLiteral("[] | 0 | []"));
}

void TestEqRegistry::createCurveDataLogsAndReplaces()
{
    CurveDataManager m;
    // Has to be set before the call that logs, and the text must match exactly, number included.
    // QtTest fails the test if the message does not arrive.
    QTest::ignoreMessage(QtDebugMsg, "第 3 号界面创建数据缓存");
    QCOMPARE(m.createCurveData(3), 0);
    CurveData *first = m.getCurveData(3);
    QVERIFY(first);
    QCOMPARE(first->widgetNum(), 3);
    QCOMPARE(first->group(), 0);
    QCOMPARE(first->type(), 5);
    QVERIFY(m.groupMembers(3).isEmpty());

    // Puts a member into the list under 3, so that the emptied list after the second creation is a
    // real change.
    buildChannel(m, 4);
    m.setLink({4, 3});
    QCOMPARE(m.groupMembers(3), QList<int>{4});

    // A second creation replaces the curve and the list; the earlier curve
    // stays valid for whoever still holds it.
    QTest::ignoreMessage(QtDebugMsg, "第 3 号界面创建数据缓存");
    m.createCurveData(3);
    // Comparing addresses is meaningful only because the replaced curve is still alive; a freed
    // block could be handed out again at the same address. The next check reads through the old
    // pointer too.
    QVERIFY(m.getCurveData(3) != first);
    QCOMPARE(first->widgetNum(), 3);
    QVERIFY(m.groupMembers(3).isEmpty());
}

void TestEqRegistry::instanceIsShared()
{
    CurveDataManager *a = CurveDataManager::instance();
    QVERIFY(a);
    QCOMPARE(CurveDataManager::instance(), a);
}

void TestEqRegistry::paintingEntryPoints()
{
    CurveDataManager m;
    buildChannel(m, 1);
    // Same size as the layout buildChannel gives the curve, so plot coordinates and image pixels
    // coincide.
    QImage blank(PLOT_DESIGN_WIDTH, PLOT_DESIGN_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);

    QImage image = blank;
    // Widget 8 has no curve, so both calls must leave every pixel as it was.
    m.drawGrid(&image, 8, Qt::gray, QFont(), Qt::white);
    m.drawCurve(&image, 8, Qt::gray, Qt::gray, true);
    QCOMPARE(image, blank);

    m.drawGrid(&image, 1, QColor(77, 77, 77), QFont(), Qt::white);
    // Samples x = 34 + 554 = 588, y = 110, where a grid line in the given colour has to pass.
    QCOMPARE(QColor::fromRgba(image.pixel(34 + 554, 110)), QColor(77, 77, 77));
    m.drawCurve(&image, 1, QColor(141, 153, 153), QColor(141, 153, 153, 50), true);
    // A point near the top edge must stay black, so neither the curve nor its translucent fill
    // reaches it.
    QCOMPARE(QColor::fromRgba(image.pixel(60, 4)), QColor(Qt::black));

    QImage text = blank;
    CurveDataManager::drawCenteredText(&text, QFont(), Qt::white, 500, 80, QString());
    QCOMPARE(text, blank);
    // A null paint device has to be accepted; returning normally is the whole check.
    CurveDataManager::drawCenteredText(nullptr, QFont(), Qt::white, 500, 80, QStringLiteral("EQ Pass"));
}

// ---------------------------------------------------------------- alternate window

void TestEqRegistry::unlink_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("widget");
    QTest::addColumn<QString>("expected");

    // When the key leaves, the first remaining member becomes the key: [2,3] moves from key 1 to
    // key 2 and both store group 2.
    QTest::newRow("key leaves [1,2,3]") << "1:1 2:1 3:1" << 1
                                        << "[] [2,3] [2,3] [] | 0 2 2 0 | [] [2,3] [] []";
    QTest::newRow("middle leaves [1,2,3]") << "1:1 2:1 3:1" << 2
                                           << "[1,3] [] [1,3] [] | 1 0 1 0 | [1,3] [] [] []";
    QTest::newRow("pair dissolves") << "1:1 2:1" << 2 << "[] [] [] [] | 0 0 0 0 | [] [] [] []";
    QTest::newRow("ungrouped") << "1:1 2:1" << 3 << "[1,2] [1,2] [] [] | 1 1 0 0 | [1,2] [] [] []";
    // Join order gives [1,3,2,4]. Without 1 the first entry is 3, so the group is keyed 3 and not
    // by the lowest number, 2.
    QTest::newRow("key of [1,2,3,4] re-keys in order") << "1:1 3:1 2:1 4:1" << 1
                                                       << "[] [3,2,4] [3,2,4] [3,2,4] | 0 3 3 3 | [] [] [3,2,4] []";
}

void TestEqRegistry::unlink()
{
    QFETCH(QString, steps);
    QFETCH(int, widget);
    QFETCH(QString, expected);
    CurveDataManager m;
    for (int ch = 1; ch <= 4; ++ch)
        buildChannel(m, ch, 3);
    applySteps(m, steps);
    m.unlink(widget);
    QCOMPARE(state(m, 4), expected);
}

void TestEqRegistry::unlinkNotListed()
{
    CurveDataManager m;
    for (int ch = 1; ch <= 3; ++ch)
        buildChannel(m, ch, 3);
    m.setLink({1, 1});
    m.setLink({2, 1});
    m.setLink({3, 1});
    // Re-creating curve 1 empties the list under 1; 2 and 3 keep group 1.
    m.createCurveData(1);
    // Widget 2 still stores group 1 but is not in its list. It has to drop to 0 anyway, without
    // disturbing 3, which stores the same group.
    m.unlink(2);
    QCOMPARE(m.linkGroup(2), 0);
    QCOMPARE(m.linkGroup(3), 1);
    QVERIFY(m.groupMembers(1).isEmpty());
}

void TestEqRegistry::mergeLinkGroup()
{
    CurveDataManager m;
    for (int ch = 1; ch <= 4; ++ch)
        buildChannel(m, ch, 3);
    applySteps(m, QStringLiteral("1:1 2:1 3:1"));

    // Makes 2 the key of its own group: the whole list moves from key 1 to key 2 in unchanged
    // order, and each member's group number follows.
    m.mergeLinkGroup(2);
    QCOMPARE(state(m, 4), QStringLiteral("[1,2,3] [1,2,3] [1,2,3] [] | 2 2 2 0 | [] [1,2,3] [] []"));
    // Already the key, or in no group: nothing moves.
    m.mergeLinkGroup(2);
    m.mergeLinkGroup(4);
    QCOMPARE(state(m, 4), QStringLiteral("[1,2,3] [1,2,3] [1,2,3] [] | 2 2 2 0 | [] [1,2,3] [] []"));

    // Updates still reach every member under the new key.
    m.updatePoint(3, 2, band(700, 5, 2));
    QCOMPARE(m.pointParams(1, 2)->gain, 5.0f);
    QCOMPARE(m.pointParams(2, 2)->gain, 5.0f);
}

void TestEqRegistry::unlinkPair_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");

    // The result matches removing them in turn: without 1 the group is [2,3], and without 2 only 3
    // is left, so it dissolves.
    QTest::newRow("both of [1,2,3]") << "1:1 2:1 3:1" << 1 << 2 << "[] [] [] [] [] | 0 0 0 0 0 | [] [] [] [] []";
    // Without 1 the group is [2,3,4] under key 2; without 3 it is [2,4], still under 2.
    QTest::newRow("ends of [1,2,3,4]") << "1:1 2:1 3:1 4:1" << 1 << 3
                                       << "[] [2,4] [] [2,4] [] | 0 2 0 2 0 | [] [2,4] [] [] []";
    // Each widget leaves its own group: [2,3] is re-keyed to 2, while 5 would be alone and is
    // freed.
    QTest::newRow("two groups") << "1:1 2:1 3:1 4:4 5:4" << 1 << 4
                                << "[] [2,3] [2,3] [] [] | 0 2 2 0 0 | [] [2,3] [] [] []";
    // Widget 8 has no curve and is passed over, but 5 must still leave, which also frees 4.
    QTest::newRow("partner without a curve") << "4:4 5:4" << 5 << 8
                                             << "[] [] [] [] [] | 0 0 0 0 0 | [] [] [] [] []";
    QTest::newRow("neither grouped") << "1:1 2:1" << 3 << 4
                                     << "[1,2] [1,2] [] [] [] | 1 1 0 0 0 | [1,2] [] [] [] []";
}

void TestEqRegistry::unlinkPair()
{
    QFETCH(QString, steps);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, expected);
    CurveDataManager m;
    // Five channels, because the rows with a second group use widgets 4 and 5.
    for (int ch = 1; ch <= 5; ++ch)
        buildChannel(m, ch, 3);
    applySteps(m, steps);
    m.unlinkPair(a, b);
    QCOMPARE(state(m, 5), expected);
}

void TestEqRegistry::clearLinks()
{
    CurveDataManager m;
    for (int ch = 1; ch <= 4; ++ch)
        buildChannel(m, ch, 3);
    applySteps(m, QStringLiteral("1:1 2:1 3:4 4:4"));
    m.clearLinks();
    QCOMPARE(state(m, 4), QStringLiteral("[] [] [] [] | 0 0 0 0 | [] [] [] []"));
    // Updates stay on their curve afterwards.
    m.updatePoint(1, 1, band(90, 3, 1));
    QVERIFY(m.pointParams(2, 1)->gain != 3.0f);
}

void TestEqRegistry::firstEmptyGroup()
{
    CurveDataManager m;
    // With no curves there is no key to offer, hence -1.
    QCOMPARE(m.firstEmptyGroup(), -1);
    buildChannel(m, 1, 3);
    buildChannel(m, 2, 3);
    QCOMPARE(m.firstEmptyGroup(), 1);
    m.setLink({1, 1});
    m.setLink({2, 1});
    QCOMPARE(m.firstEmptyGroup(), 2);
    // Both channels go back to group 0 first, then join crosswise: 1 under key 2 and 2 under key
    // 1. A group counts as empty by its list, not by whether its own channel is in it, so none is
    // left.
    m.setLink({1, 0});
    m.setLink({2, 0});
    m.setLink({1, 2});
    m.setLink({2, 1});
    // Each list holds the other channel.
    QCOMPARE(m.groupMembers(1), QList<int>{2});
    QCOMPARE(m.groupMembers(2), QList<int>{1});
    QCOMPARE(m.firstEmptyGroup(), -1);
}

void TestEqRegistry::curveTypes()
{
    CurveDataManager m;
    buildChannel(m, 1, 3);
    buildChannel(m, 2, 3);
    // Defaults before any setter runs: current widget 1, and type 5 for a created curve, so both
    // channels match.
    QCOMPARE(m.currentWidget(), 1);
    QCOMPARE(m.curveType(2), 5);
    QVERIFY(m.isSameTypeAsCurrent(2));

    QTest::ignoreMessage(QtDebugMsg, "m_widgetNum 2 type 3");
    m.setCurveType(2, 3);
    QCOMPARE(m.curveType(2), 3);
    QVERIFY(!m.isSameTypeAsCurrent(2));
    QVERIFY(m.isSameTypeAsCurrent(1));

    m.setCurrentWidget(2);
    QCOMPARE(m.currentWidget(), 2);
    QVERIFY(m.isSameTypeAsCurrent(2));
    QVERIFY(!m.isSameTypeAsCurrent(1));
    // With a current widget that has no curve there is no type to compare with, so even an
    // existing curve does not match.
    m.setCurrentWidget(8);
    QVERIFY(!m.isSameTypeAsCurrent(1));
}

// Supplies main() with the application object that fonts and painting rely on. The .moc include
// after it is needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEqRegistry)
#include "tst_eq_registry.moc"
