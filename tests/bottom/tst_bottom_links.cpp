// The channel strips together: layout by model, the level rule under the
// pair and whole-car links, the link choices and what they write, links
// from the device, selection.
#include <QtTest>

#include "BottomTestSupport.h"
#include "CurveDataManager.h"
#include "WidgetCar.h"

// Checks how the seven channel strips act as a group, with a new Strip for each run and the
// results read from its sink, its list of checked channels and the strips' looks. User actions go
// in through combo boxes, name buttons and level fields and have to come out as writes, while
// values set as from the device must leave the sink empty. UIGlobalConfig and CurveDataManager are
// singletons shared between the tests, so init puts their state back before each run, and
// initTestCase has to create the curves beforehand.
class TestBottomLinks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // A slot with the _data suffix fills the table for the test of the same name and is not run as
    // a test itself.
    void layoutByModel_data();
    void layoutByModel();
    void levelWithLinks_data();
    void levelWithLinks();
    void linkChoices_data();
    void linkChoices();
    void linkCombosIgnoredUntilReady();
    void resetLinks();
    void linksFromDevice();
    void wholeLinkFromDevice();
    void selection();
};

void TestBottomLinks::initTestCase()
{
    // No style sheets: the looks are checked by state, and building is faster.
    // The channel pages create the curves the links group.
    for (int ch = 1; ch <= 7; ++ch)
        CurveDataManager::instance()->createCurveData(ch);
}

// Runs before each test and each table row. It leaves the UI not ready and the model at VT40B, so
// the panels are built under those conditions and the ready flag is set only after their
// construction.
void TestBottomLinks::init()
{
    resetGlobals();
}

// Seven strips stand 101 pixels apart (6 * 101 = 606 for the last), six strips 121 apart (5 * 121
// = 605). The length of a list is also the number of strips that have to be visible.
void TestBottomLinks::layoutByModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QList<int>>("xs");  // x of each shown strip, in channel order
    QTest::newRow("VT40") << DEVICE_MODEL_VT40 << QList<int>{0, 101, 202, 303, 404, 505, 606};
    QTest::newRow("VT40B") << DEVICE_MODEL_VT40B << QList<int>{0, 121, 242, 363, 484, 605};
    QTest::newRow("VT40C") << DEVICE_MODEL_VT40C << QList<int>{0, 101, 202, 303, 404, 505, 606};
}

void TestBottomLinks::layoutByModel()
{
    QFETCH(int, model);
    QFETCH(QList<int>, xs);
    Strip s;
    // A child reports isVisible() only once its top-level parent is shown, so the visibility
    // checks need this call.
    s.bottom.show();
    // As built: six strips, the seventh hidden at its seven-strip place.
    for (int k = 1; k <= 6; ++k)
        QVERIFY(s.item(k)->isVisible());
    QVERIFY(!s.item(7)->isVisible());
    QCOMPARE(s.item(7)->pos(), QPoint(606, 30));

    // From the other layout to this one.
    const int other = model == DEVICE_MODEL_VT40B ? DEVICE_MODEL_VT40 : DEVICE_MODEL_VT40B;
    // The panel starts as VT40B. The VT40B row therefore goes to seven strips and back to six,
    // while the other two rows pass through VT40B and then open up to seven.
    for (int m : {other, model}) {
        UIGlobalConfig::instance()->setDeviceModel(m);
        s.channel()->updateLayout();
    }
    QList<int> shown;
    for (int k = 1; k <= 7; ++k) {
        if (s.item(k)->isVisible()) {
            shown << s.item(k)->x();
            QCOMPARE(s.item(k)->y(), 30);
            QCOMPARE(s.item(k)->size(), QSize(87, 203));
        }
    }
    QCOMPARE(shown, xs);

    // An unknown model leaves the layout as it is.
    UIGlobalConfig::instance()->setDeviceModel(99);
    s.channel()->updateLayout();
    // Strip 7 is visible only if the row lists seven positions, and strip 6 keeps its x: 505 among
    // seven strips, 605 among six.
    QCOMPARE(s.item(7)->isVisible(), xs.size() == 7);
    QCOMPARE(s.item(6)->x(), xs.at(5));
}

// The level ids are 40 apart, from 47 for CH1 to 287 for CH7, so the id in a write tells which
// channel was addressed. A linked strip writes the level of the link's base channel, whichever
// member was moved, and the other members show the value without a write of their own.
void TestBottomLinks::levelWithLinks_data()
{
    QTest::addColumn<QString>("links");      // links the user chose first
    QTest::addColumn<int>("strip");          // the strip the user moves
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QList<int>>("followers");  // strips that show the value too

    QTest::newRow("basis only") << "" << 3 << "-7" << QStringList{"127=-7"} << QList<int>{};
    QTest::newRow("CH7") << "" << 7 << "-9" << QStringList{"287=-9"} << QList<int>{};
    // Index 2 makes the second channel of the pair the base: moving CH1 to -10 gives one write to
    // CH2's id 87, and strip 2 shows -10 too.
    QTest::newRow("front CH2, CH1 moved") << "front=2" << 1 << "-10" << QStringList{"87=-10"} << QList<int>{2};
    QTest::newRow("front CH1, CH2 moved") << "front=1" << 2 << "-4" << QStringList{"47=-4"} << QList<int>{1};
    QTest::newRow("front off again") << "front=2;front=0" << 1 << "-3" << QStringList{"47=-3"} << QList<int>{};
    QTest::newRow("rear CH4, CH3 moved") << "rear=2" << 3 << "-6" << QStringList{"167=-6"} << QList<int>{4};
    QTest::newRow("rear CH3, CH4 moved") << "rear=1" << 4 << "-11.5" << QStringList{"127=-11.5"} << QList<int>{3};
    QTest::newRow("bass CH5, CH6 moved") << "bass=1" << 6 << "-3" << QStringList{"207=-3"} << QList<int>{5};
    QTest::newRow("bass CH6, CH5 moved") << "bass=2" << 5 << "-2.5" << QStringList{"247=-2.5"} << QList<int>{6};
    QTest::newRow("whole CH3, CH1 moved") << "whole=3" << 1 << "-5" << QStringList{"127=-5"} << QList<int>{2, 3, 4};
    // The whole-car link wins over the pair: with the front pair based on CH1 and the car on CH4,
    // moving CH2 writes id 167, not 47.
    QTest::newRow("whole CH4 over front CH1") << "front=1;whole=4" << 2 << "-8" << QStringList{"167=-8"}
                                              << QList<int>{1, 3, 4};
    QTest::newRow("whole CH1 over rear CH4") << "rear=2;whole=1" << 3 << "-0.5" << QStringList{"47=-0.5"}
                                             << QList<int>{1, 2, 4};
    // The whole-car link covers CH1 to CH4, so the bass pair keeps its own base and CH6 still
    // writes CH5's id 207.
    QTest::newRow("bass under whole") << "whole=1;bass=1" << 6 << "-9" << QStringList{"207=-9"} << QList<int>{5};
    QTest::newRow("whole leaves CH5") << "whole=2" << 5 << "-1" << QStringList{"207=-1"} << QList<int>{};
    QTest::newRow("whole off, front pair back") << "front=2;whole=3;whole=0" << 1 << "-12" << QStringList{"87=-12"}
                                                << QList<int>{2};
}

void TestBottomLinks::levelWithLinks()
{
    QFETCH(QString, links);
    QFETCH(int, strip);
    QFETCH(QString, value);
    QFETCH(QStringList, writes);
    QFETCH(QList<int>, followers);

    Strip s;
    s.choose(links);
    // Has to come after choose, because choosing a link makes its strips take the base's level and
    // would undo the different start levels.
    s.distinctLevels();
    s.sink.clear();

    typeValue(s.field(strip), value);
    QCOMPARE(s.sink.text(), writes);
    const float v = value.toFloat();
    for (int k = 1; k <= 7; ++k) {
        // The moved strip counts as following; a strip outside the link has to keep its start
        // level, for example -5 on strip 5.
        const bool follows = k == strip || followers.contains(k);
        QVERIFY2(stripShows(s.item(k), follows ? v : -float(k)), qPrintable(QStringLiteral("strip %1").arg(k)));
    }
}

// The order of the writes matters. Switching a pair on sends the base channel's level and then the
// link byte (29 front, 30 rear, 31 bass), while the whole-car choice sends its link byte 32 first
// and the level after it. With an empty followers list the row checks no levels.
void TestBottomLinks::linkChoices_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QList<int>>("checked");    // evt_channelChecked, in order
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("looks");
    QTest::addColumn<QList<int>>("group");      // curve group of the selected channel
    QTest::addColumn<QList<int>>("followers");  // strips now showing the selected strip's level

    QTest::newRow("front CH1") << "" << "front=1" << QStringList{"47=-1", "29=1"} << QList<int>{1} << 1 << "ol-----"
                               << QList<int>{1, 2} << QList<int>{2};
    QTest::newRow("front CH2") << "" << "front=2" << QStringList{"87=-2", "29=2"} << QList<int>{2} << 2 << "lo-----"
                               << QList<int>{1, 2} << QList<int>{1};
    QTest::newRow("front off") << "front=2" << "front=0" << QStringList{"29=0"} << QList<int>{1} << 1 << "o------"
                               << QList<int>{} << QList<int>{};
    QTest::newRow("rear CH4") << "" << "rear=2" << QStringList{"167=-4", "30=2"} << QList<int>{4} << 4 << "--lo---"
                              << QList<int>{3, 4} << QList<int>{3};
    QTest::newRow("bass CH5") << "" << "bass=1" << QStringList{"207=-5", "31=1"} << QList<int>{5} << 5 << "----ol-"
                              << QList<int>{5, 6} << QList<int>{6};
    QTest::newRow("whole CH3") << "" << "whole=3" << QStringList{"32=3", "127=-3"} << QList<int>{3} << 3 << "llol---"
                               << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 4};
    // Under the whole-car link a front choice is still sent, but no level goes out, no channel is
    // reported and CH3 stays selected in the group of four.
    QTest::newRow("front under whole") << "whole=3" << "front=1" << QStringList{"29=1"} << QList<int>{} << 3
                                       << "llol---" << QList<int>{1, 2, 3, 4} << QList<int>{};
    QTest::newRow("bass under whole") << "whole=3" << "bass=2" << QStringList{"247=-6", "31=2"} << QList<int>{6} << 6
                                      << "----lo-" << QList<int>{5, 6} << QList<int>{5};
    // Two channels are reported here: first CH1, then CH2, the base of the front pair that comes
    // back.
    QTest::newRow("whole off, front CH2 back") << "front=2;whole=3" << "whole=0" << QStringList{"32=0"}
                                               << QList<int>{1, 2} << 2 << "lo-----" << QList<int>{1, 2}
                                               << QList<int>{};
}

// Measures the action alone: the links set up before it have written and selected too, so both
// logs are cleared just before it runs.
void TestBottomLinks::linkChoices()
{
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QStringList, writes);
    QFETCH(QList<int>, checked);
    QFETCH(int, selected);
    QFETCH(QString, looks);
    QFETCH(QList<int>, group);
    QFETCH(QList<int>, followers);

    Strip s;
    s.choose(before);
    s.distinctLevels();
    s.sink.clear();
    s.checked.clear();

    s.choose(action);
    QCOMPARE(s.sink.text(), writes);
    QCOMPARE(s.checked, checked);
    QCOMPARE(s.channel()->currentChannel(), selected);
    QCOMPARE(s.looks(), looks);
    QCOMPARE(sorted(CurveDataManager::instance()->linkedWidgets(selected)), group);
    for (int k : followers)
        QVERIFY2(stripShows(s.item(k), -float(selected)), qPrintable(QStringLiteral("strip %1").arg(k)));
}

// The ready flag gates link changes: until it is set, neither a choice in a list nor setBassLink
// may store a link, write a record or group curves.
void TestBottomLinks::linkCombosIgnoredUntilReady()
{
    // Built before the window is ready: filling the lists writes nothing.
    Strip s(false);
    QVERIFY(s.sink.writes.isEmpty());
    for (const char* name : {"comboboxFrontLink", "comboboxRearLink", "comboboxBassLink"})
        QCOMPARE(s.combo(name)->currentIndex(), 0);

    s.choose("front=1;rear=2;bass=1");
    s.channel()->setBassLink(2);
    QVERIFY(s.sink.writes.isEmpty());
    QVERIFY(s.checked.isEmpty());
    QCOMPARE(s.channel()->frontLink(), int(LINK_NONE));
    QCOMPARE(s.channel()->rearLink(), int(LINK_NONE));
    QCOMPARE(s.channel()->bassLink(), int(LINK_NONE));
    QVERIFY(CurveDataManager::instance()->linkedWidgets(1).isEmpty());

    UIGlobalConfig::instance()->setUiReady(true);
    s.choose("front=2");
    // No level was set in this test, so CH2's level goes out as 0, ahead of the link byte.
    QCOMPARE(s.sink.text(), QStringList({"87=0", "29=2"}));
    QCOMPARE(s.channel()->frontLink(), int(LINK_CH2));
}

// The reset writes a zero for each of the four links, including the rear link that was not on, and
// sends no level.
void TestBottomLinks::resetLinks()
{
    Strip s;
    s.choose("front=1;bass=2;whole=2");
    s.sink.clear();
    s.channel()->resetLinks();
    QCOMPARE(s.sink.text(), QStringList({"29=0", "30=0", "31=0", "32=0"}));
    for (const WriteSink::Write& w : s.sink.writes)
        QCOMPARE(w.dataType, int(DATA_TYPE_U8));
    QVERIFY(s.sink.allWrites());
}

// A link from the device takes two calls, one for the link value and one for the index in the
// list. Neither may write back or report a checked channel.
void TestBottomLinks::linksFromDevice()
{
    Strip s;
    WidgetChannel* c = s.channel();

    c->setFrontLink(2);
    c->setFrontLinkIndex(2);
    c->refreshSelection();
    QCOMPARE(c->frontLink(), int(LINK_CH2));
    QCOMPARE(sorted(CurveDataManager::instance()->linkedWidgets(1)), QList<int>({1, 2}));
    QCOMPARE(s.combo("comboboxFrontLink")->currentIndex(), 2);
    // CH1 stays the selected strip although CH2 is the base, since a pair link from the device
    // does not move the selection.
    QCOMPARE(s.looks(), QStringLiteral("ol-----"));

    c->setBassLink(1);
    c->setBassLinkIndex(1);
    QCOMPARE(c->bassLink(), int(LINK_CH5));

    // Values outside the lists change nothing.
    c->setRearLink(3);
    c->setRearLinkIndex(3);
    c->setRearLinkIndex(-1);
    QCOMPARE(c->rearLink(), int(LINK_NONE));
    QCOMPARE(s.combo("comboboxRearLink")->currentIndex(), 0);

    // While the whole-car link is on, a front value is kept as the list shows
    // it, for when that link goes off; the groups stay.
    s.bottom.m_connect->setLinkWholeIndex(3);
    c->setFrontLink(1);
    c->setFrontLinkIndex(1);
    QCOMPARE(c->frontLink(), int(LINK_CH1));
    QCOMPARE(s.combo("comboboxFrontLink")->currentIndex(), 1);
    QCOMPARE(sorted(CurveDataManager::instance()->linkedWidgets(1)), QList<int>({1, 2}));
    // The bass pair does not depend on it.
    c->setBassLink(0);
    QCOMPARE(c->bassLink(), int(LINK_NONE));

    QVERIFY(s.sink.writes.isEmpty());
    QVERIFY(s.checked.isEmpty());
}

void TestBottomLinks::wholeLinkFromDevice()
{
    Strip s;
    s.distinctLevels();
    WidgetChannel* c = s.channel();

    // As a system block does it: the column stores, then the strips follow.
    s.bottom.m_connect->setLinkWholeIndex(2);
    c->setLinkWhole(2);
    QCOMPARE(s.checked, QList<int>({2}));
    QCOMPARE(c->currentChannel(), 2);
    for (int k : {1, 3, 4})
        QVERIFY(stripShows(s.item(k), -2.0f));
    QCOMPARE(s.looks(), QStringLiteral("loll---"));
    QCOMPARE(s.combo("comboboxLinkWhole")->currentIndex(), 2);

    // Off again from the device: the stored front pair comes back.
    s.bottom.m_connect->setLinkWholeIndex(0);
    c->setLinkWhole(0);
    // No front link was set in this test, so channel 1 ends up in no group, and switching off
    // reports no further channel.
    QVERIFY(CurveDataManager::instance()->linkedWidgets(1).isEmpty());
    QCOMPARE(s.checked, QList<int>({2}));

    // A value that is no link only re-highlights.
    c->setLinkWhole(9);
    QCOMPARE(c->currentChannel(), 2);
    QCOMPARE(s.looks(), QStringLiteral("-o-----"));
    QVERIFY(s.sink.writes.isEmpty());
}

// A channel can be selected by its name button or on the car picture, and evt_channelChecked is
// expected only when the selection really changes.
void TestBottomLinks::selection()
{
    Strip s;
    auto* name3 = s.bottom.findChild<PushButtonChannel*>(QStringLiteral("pushButtonChannel3"));
    QTest::mouseClick(name3, Qt::LeftButton);
    QTest::mouseClick(name3, Qt::LeftButton);
    QCOMPARE(s.checked, QList<int>({3}));
    QCOMPARE(s.looks(), QStringLiteral("--o----"));

    // A channel chosen on the car picture selects its strip once.
    emit s.bottom.m_car->evt_channelChecked(5);
    emit s.bottom.m_car->evt_channelChecked(5);
    emit s.bottom.m_car->evt_channelChecked(9);
    // The repeated 5 and the 9, which has no strip, add nothing to the list.
    QCOMPARE(s.checked, QList<int>({3, 5}));
    QCOMPARE(s.channel()->currentChannel(), 5);
    QCOMPARE(s.looks(), QStringLiteral("----o--"));

    // A linked pair stays marked while another strip is selected.
    s.choose("front=1");
    QTest::mouseClick(s.bottom.findChild<PushButtonChannel*>(QStringLiteral("pushButtonChannel2")), Qt::LeftButton);
    QCOMPARE(s.looks(), QStringLiteral("lo-----"));
    // Both writes come from choosing front=1 (CH1's level and the link byte); selecting strips
    // writes nothing.
    QVERIFY(s.sink.writes.size() == 2);
}

// The moc output is included below because a class with Q_OBJECT defined in a .cpp file needs its
// meta-object code compiled in the same file.
QTEST_MAIN(TestBottomLinks)
#include "tst_bottom_links.moc"
