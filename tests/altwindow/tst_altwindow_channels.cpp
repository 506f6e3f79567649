// The alternate channel strips and their panel: level writes along the link
// groups, the link and bridge masks, the audio type and the strip switches.
#include <QtTest>

#include <cmath>

#include "AltTestSupport.h"
#include "CurveDataManager.h"
#include "GlobalConstants.h"
#include "StyleSheets.h"
#include "WidgetChannel_2.h"

namespace {

// Seven words, one per channel, where word n holds only bit n-1, so no channel is tied to another.
// Link and bridge masks share this layout, and the value stands for both "no links" and "no
// bridges".
const QByteArray kIdentity = maskBytes({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40});

}  // namespace

// Two kinds of input are kept apart here. Clicks, typed text and combo box changes act as the user
// and must leave the expected requests in the sink, while the panel's setters and mask readers act
// as values read back and must leave none. All cases share one panel and one curve registry, so
// each relies on init() to undo the links, bridges, levels and types left by the case before it.
class TestAltChannels : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: initTestCase() and cleanupTestCase() run once for the
    // class, init() and cleanup() around each case and each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layout();
    void levelUnlinked();
    void linkStripJoinsCurrentGroup();
    void levelInGroupOfThree();
    void linkRefusedForOtherAudioType();
    void currentStripLinkLeavesGroup();
    void selection();
    void bridgeAll();
    void bridgeRemovedEnablesAgain();
    void bridgeMaskReadBack_data();
    void bridgeMaskReadBack();
    void linkMaskReadBack();
    void audioType();
    void muteAndPhase();
    void missingChannel();

private:
    // Channel numbers start at 1, so the strips run from strip(1) to strip(7).
    WidgetChannelItem_2* strip(int n) { return panel->item(n); }
    void typeLevel(int n, const QString& text);
    QVector<int> levelIds() const;

    WidgetChannel_2* panel = nullptr;
    RecordSink* sink = nullptr;
};

void TestAltChannels::initTestCase()
{
    loadStyleSheets();
    // The cases look up link groups and curve types of channels 1 to 7 in this registry, so their
    // curve data is created first, before the panel is built.
    for (int n = 1; n <= 7; ++n)
        CurveDataManager::instance()->createCurveData(n);
    // One panel for all cases (building one is slow under the sanitizers);
    // init() brings it back to its state after construction.
    panel = new WidgetChannel_2;
    sink = new RecordSink;
    attachSink(panel, sink);
    panel->show();
}

void TestAltChannels::init()
{
    CurveDataManager* registry = CurveDataManager::instance();
    // Groups live in the registry and not in the panel, so they have to be dropped here or a group
    // from the last case would spread levels in the next one.
    registry->clearLinks();
    registry->setCurrentWidget(1);
    // Reading back the identity mask also sets all four global bridgeFlags to 0, which undoes
    // cases that left them at 1 and enables the even strips again.
    panel->setBridgeMask(reinterpret_cast<const std::uint8_t*>(kIdentity.constData()));
    for (int n = 1; n <= 7; ++n) {
        // Type 6 is the last entry of the box. Giving all channels the same type matters because a
        // strip refuses to join a group of another type.
        panel->setAudioType(n, 6);
        panel->setMute(n, 0);
        panel->setPhase(n, 0);
        panel->setLevel(n, 0);
    }
    panel->on_carChecked(1);
    panel->refreshCurrent();
    // Cleared last, so that nothing the reset itself may have sent is counted in the case.
    sink->clear();
}

void TestAltChannels::cleanup()
{
    sink->clear();
}

void TestAltChannels::cleanupTestCase()
{
    // The panel goes first, so the sink attached to it outlives it.
    delete panel;
    delete sink;
}

// Enters a level as the user would. The old text is selected first so that the typed text replaces
// it instead of being added to it, and Return commits the value.
void TestAltChannels::typeLevel(int n, const QString& text)
{
    LineEditNum* field = strip(n)->findChild<LineEditNum*>("editLevel");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Keeps the ids of the float requests in the order they were sent, so mask and one-byte requests
// do not disturb a check on level writes.
QVector<int> TestAltChannels::levelIds() const
{
    QVector<int> out;
    for (const auto& r : sink->requests)
        if (r->dataType == DATA_TYPE_FLOAT)
            out << r->id;
    return out;
}

void TestAltChannels::layout()
{
    QCOMPARE(panel->size(), QSize(872, 240));
    for (int n = 1; n <= 7; ++n) {
        WidgetChannelItem_2* s = panel->findChild<WidgetChannelItem_2*>(QString("channelItem%1").arg(n));
        QCOMPARE(s, strip(n));
        // Strips stand 125 pixels apart: strip 7 starts at 125 * 6 = 750 and ends at 819, inside
        // the panel's 872.
        QCOMPARE(s->geometry(), QRect(125 * (n - 1), 6, 69, 234));
        QCOMPARE(s->nameButton()->text(), QString("CH%1").arg(n));
        QCOMPARE(s->label()->text(), QString("CH%1").arg(n));
        QCOMPARE(s->audioTypeBox()->count(), 6);
        // The audio type is the box index plus one, so index 5 is type 6.
        QCOMPARE(s->audioTypeBox()->currentIndex(), 5);
        QCOMPARE(s->getAudioType(), 6);
        QCOMPARE(s->slider()->geometry(), QRect(2, 57, 66, 85));
        QCOMPARE(s->field()->geometry(), QRect(2, 177, 41, 22));
        QCOMPARE(s->phase()->text(), QString::fromUtf8("正相"));
    }
    QCOMPARE(panel->current(), strip(1));
    QCOMPARE(strip(1)->nameButton()->look(), PushButtonChannel::LookOn);
    // The current strip shows its link switch on even though no group exists yet.
    QVERIFY(strip(1)->link()->isOn());
    QVERIFY(!strip(2)->link()->isOn());
    QList<QWidget*> focus;
    panel->getUIList(focus);
    QCOMPARE(focus.size(), 7);
    QCOMPARE(focus.first(), static_cast<QWidget*>(strip(1)->field()));
    // Neither building the panel nor the setters called by init() may leave a request behind.
    QVERIFY(sink->requests.empty());
}

void TestAltChannels::levelUnlinked()
{
    typeLevel(3, "-6.5");
    // The level sits at offset 3 from the channel's base id. Without a group a typed level gives
    // exactly one write.
    QCOMPARE(levelIds(), QVector<int>{channelBase(3) + 3});
    QCOMPARE(floatAt(sink->requests[0].get()), -6.5f);
    QCOMPARE(strip(3)->slider()->displayValue(), -6.5f);
}

void TestAltChannels::linkStripJoinsCurrentGroup()
{
    typeLevel(1, "-10");
    // The typed level has sent its own request, so the sink is emptied to leave only what the link
    // click sends.
    sink->clear();
    QTest::mouseClick(strip(3)->link(), Qt::LeftButton);
    // The current channel founds a group, the strip joins and takes its level.
    QCOMPARE(CurveDataManager::instance()->linkedWidgets(1), (QList<int>{1, 3}));
    // The joining strip's level is written before the mask that announces the group.
    QCOMPARE(sink->ids(), (QVector<int>{channelBase(3) + 3, System_Link_Mask}));
    QCOMPARE(floatAt(sink->requests[0].get()), -10.0f);
    QCOMPARE(strip(3)->getLevel(), -10.0f);
    const RequestData* mask = sink->requests[1].get();
    QCOMPARE(mask->dataType, int(DATA_TYPE_LEN));
    // Seven words of two bytes each.
    QCOMPARE(mask->len, 14);
    // The group is stored in the word of channel 1, its key: 0x05 has bits 0 and 2 set, which are
    // channels 1 and 3. Word 3 keeps its own bit 0x04.
    QCOMPARE(sink->payload(1, 14), maskBytes({0x05, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}));
    QCOMPARE(strip(3)->nameButton()->look(), PushButtonChannel::LookLinked);
    // A strip that joined a group may not change its audio type, while strip 2, outside the group,
    // still can.
    QVERIFY(!strip(3)->audioTypeBox()->isEnabled());
    QVERIFY(strip(2)->audioTypeBox()->isEnabled());
}

void TestAltChannels::levelInGroupOfThree()
{
    QTest::mouseClick(strip(2)->link(), Qt::LeftButton);
    QTest::mouseClick(strip(3)->link(), Qt::LeftButton);
    sink->clear();
    // The level is typed on a member that is not the current channel and still reaches the whole
    // group, with writes in channel order and not starting from the edited strip.
    typeLevel(2, "-20");
    QCOMPARE(levelIds(), (QVector<int>{channelBase(1) + 3, channelBase(2) + 3, channelBase(3) + 3}));
    for (const auto& r : sink->requests)
        QCOMPARE(floatAt(r.get()), -20.0f);
    QCOMPARE(strip(1)->getLevel(), -20.0f);
    QCOMPARE(strip(3)->field()->value(), -20.0f);
    QCOMPARE(strip(4)->getLevel(), 0.0f);
}

void TestAltChannels::linkRefusedForOtherAudioType()
{
    // Index 0 is type 1, while channel 1, the current one, has type 6. The change sends a request
    // of its own, hence the clear that follows.
    strip(4)->audioTypeBox()->setCurrentIndex(0);  // the user picks " 高频"
    sink->clear();
    QSignalSpy spy(strip(4), &WidgetChannelItem_2::evt_linkChanged);
    QTest::mouseClick(strip(4)->link(), Qt::LeftButton);
    // A refused click puts the switch back to off and emits no evt_linkChanged, so nothing else
    // learns of the attempt.
    QVERIFY(!strip(4)->link()->isOn());
    QCOMPARE(spy.count(), 0);
    QVERIFY(sink->requests.empty());
    QVERIFY(CurveDataManager::instance()->linkedWidgets(4).isEmpty());
}

void TestAltChannels::currentStripLinkLeavesGroup()
{
    QTest::mouseClick(strip(2)->link(), Qt::LeftButton);
    QTest::mouseClick(strip(5)->link(), Qt::LeftButton);
    sink->clear();
    // On the current strip the link switch means "leave the group". It stays on, since the current
    // strip shows on with or without a group.
    QTest::mouseClick(strip(1)->link(), Qt::LeftButton);
    QVERIFY(strip(1)->link()->isOn());
    QVERIFY(!CurveDataManager::instance()->linkedWidgets(2).contains(1));
    // Group 0 means that the channel belongs to no group.
    QCOMPARE(CurveDataManager::instance()->linkGroup(1), 0);
    QCOMPARE(sink->ids(), QVector<int>{System_Link_Mask});
    // The rest stay grouped (re-keyed to their first member).
    QCOMPARE(CurveDataManager::instance()->linkedWidgets(2), (QList<int>{2, 5}));
    // The remaining group moves to the word of channel 2: 0x02 | 0x10 = 0x12, channels 2 and 5.
    // Word 1 is back to its own bit.
    QCOMPARE(sink->payload(0, 14), maskBytes({0x01, 0x12, 0x04, 0x08, 0x10, 0x20, 0x40}));
}

// Compares the two ways to change the current channel. on_carChecked() only moves the selection,
// while a click on a name button also makes the chosen channel the key of its group.
void TestAltChannels::selection()
{
    QSignalSpy spy(panel, &WidgetChannel_2::evt_channelChecked);
    QTest::mouseClick(strip(1)->nameButton(), Qt::LeftButton);  // already current
    QCOMPARE(spy.count(), 0);

    QTest::mouseClick(strip(3)->link(), Qt::LeftButton);  // group keyed 1: {1, 3}
    panel->on_carChecked(3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(panel->current(), strip(3));
    QCOMPARE(CurveDataManager::instance()->linkGroup(3), 1);  // not re-keyed
    panel->on_carChecked(3);
    // A repeat of the current channel and a number without a strip are both ignored, so the count
    // stays at 1.
    panel->on_carChecked(9);
    QCOMPARE(spy.count(), 1);

    QTest::mouseClick(strip(1)->nameButton(), Qt::LeftButton);
    QTest::mouseClick(strip(3)->nameButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toInt(), 3);
    QCOMPARE(CurveDataManager::instance()->linkGroup(3), 3);  // re-keyed by the name button
    QCOMPARE(CurveDataManager::instance()->groupMembers(3), (QList<int>{1, 3}));
    QCOMPARE(strip(3)->nameButton()->look(), PushButtonChannel::LookOn);
    QCOMPARE(strip(1)->nameButton()->look(), PushButtonChannel::LookLinked);
    QCOMPARE(strip(2)->nameButton()->look(), PushButtonChannel::LookOff);
}

void TestAltChannels::bridgeAll()
{
    QTest::mouseClick(strip(2)->link(), Qt::LeftButton);
    sink->clear();
    for (int& f : bridgeFlags)
        f = 1;
    panel->on_bridgeChanged();
    // Bridging clears all links, so the emptied link mask is sent first and the bridge mask after
    // it.
    QCOMPARE(sink->ids(), (QVector<int>{System_Link_Mask, System_Bridge_Mask}));
    QCOMPARE(sink->payload(0, 14), kIdentity);
    // Each pair is written in the word of its odd channel: 0x03 for 1 and 2, 0x0C for 3 and 4,
    // 0x30 for 5 and 6. 0xC0 covers 7 and 8, though channel 8 has no word of its own.
    QCOMPARE(sink->payload(1, 14), maskBytes({0x03, 0x02, 0x0C, 0x08, 0x30, 0x20, 0xC0}));
    QCOMPARE(sink->requests[1]->len, 14);
    for (int n = 1; n <= 7; ++n) {
        // The odd channel of a bridged pair stays usable and strips 2, 4 and 6 are disabled.
        QCOMPARE(strip(n)->isEnabled(), n % 2 == 1);
        QVERIFY(CurveDataManager::instance()->linkedWidgets(n).isEmpty());
    }
    QVERIFY(!strip(2)->link()->isOn());
}

void TestAltChannels::bridgeRemovedEnablesAgain()
{
    // Flag 1 is the pair of channels 3 and 4, so strip 4 is the one to be disabled.
    bridgeFlags[1] = 1;
    panel->on_bridgeChanged();
    QVERIFY(!strip(4)->isEnabled());
    bridgeFlags[1] = 0;
    sink->clear();
    panel->on_bridgeChanged();
    QVERIFY(strip(4)->isEnabled());
    QCOMPARE(sink->payload(1, 14), kIdentity);
}

void TestAltChannels::bridgeMaskReadBack_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QVector<int>>("flags");
    QTest::newRow("identity") << kIdentity << QVector<int>{0, 0, 0, 0};
    // Row names count words from 0, so word 6 belongs to channel 7. Its bits 6 and 7 mark the last
    // pair.
    QTest::newRow("word 6 = 0x00C0") << maskBytes({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0})
                                     << QVector<int>{0, 0, 0, 1};
    // Word 3 belongs to channel 4. A pair is thus also recognised in its even channel's word,
    // although the panel writes it in the odd one's.
    QTest::newRow("word 3 two bits") << maskBytes({0x01, 0x02, 0x04, 0x0C, 0x10, 0x20, 0x40})
                                     << QVector<int>{0, 1, 0, 0};
    QTest::newRow("bits above 11 ignored") << maskBytes({0xF001, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40})
                                           << QVector<int>{0, 0, 0, 0};
}

void TestAltChannels::bridgeMaskReadBack()
{
    QFETCH(QByteArray, mask);
    QFETCH(QVector<int>, flags);
    // All flags start at 1, so an expected 0 can only come from the mask being read.
    for (int& f : bridgeFlags)
        f = 1;
    panel->setBridgeMask(reinterpret_cast<const std::uint8_t*>(mask.constData()));
    QCOMPARE((QVector<int>{bridgeFlags[0], bridgeFlags[1], bridgeFlags[2], bridgeFlags[3]}), flags);
    QCOMPARE(strip(2)->isEnabled(), flags[0] == 0);
    QCOMPARE(strip(4)->isEnabled(), flags[1] == 0);
    // Strip 7 is the odd half of its pair and stays enabled even when flag 3 is set.
    QVERIFY(strip(7)->isEnabled());
    QVERIFY(sink->requests.empty());
}

void TestAltChannels::linkMaskReadBack()
{
    const QByteArray mask = maskBytes({0x01, 0x02, 0x0C, 0x08, 0x10, 0x20, 0x40});
    panel->setLinkMask(reinterpret_cast<const std::uint8_t*>(mask.constData()));
    // 0x0C in word 3 has bits 2 and 3 set, channels 3 and 4. The comparison includes the order, in
    // which the key comes last.
    QCOMPARE(CurveDataManager::instance()->groupMembers(3), (QList<int>{4, 3}));
    QVERIFY(sink->requests.empty());
}

void TestAltChannels::audioType()
{
    QSignalSpy spy(panel, &WidgetChannel_2::evt_freqTypeChanged);
    // The box stands at index 5 after init(), so going to 2 and back to 5 makes two real changes,
    // sent as types 3 and 6.
    strip(5)->audioTypeBox()->setCurrentIndex(2);
    strip(5)->audioTypeBox()->setCurrentIndex(5);
    QCOMPARE(sink->ids(), (QVector<int>{channelBase(5) + 39, channelBase(5) + 39}));
    QCOMPARE(int(sink->requests[0]->data[0]), 3);
    QCOMPARE(int(sink->requests[1]->data[0]), 6);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 5);
    QCOMPARE(spy.at(1).at(1).toInt(), 6);
    QCOMPARE(CurveDataManager::instance()->curveType(5), 6);

    sink->clear();
    // The setter stores the type and moves the box to index 1 without a request or a signal. The
    // valid range is 1 to 6, so 0 and 9 leave type 2 in place.
    panel->setAudioType(6, 2);
    panel->setAudioType(6, 0);  // not an audio type: kept
    panel->setAudioType(6, 9);
    QCOMPARE(panel->getAudioType(6), 2);
    QCOMPARE(strip(6)->audioTypeBox()->currentIndex(), 1);
    QCOMPARE(CurveDataManager::instance()->curveType(6), 2);
    QVERIFY(sink->requests.empty());
    QCOMPARE(spy.count(), 2);
}

void TestAltChannels::muteAndPhase()
{
    QTest::mouseClick(strip(2)->mute(), Qt::LeftButton);
    QTest::mouseClick(strip(2)->mute(), Qt::LeftButton);
    QTest::mouseClick(strip(2)->phase(), Qt::LeftButton);
    // Mute is at offset 1 from the channel's base and phase at offset 2. Each click toggles, so
    // mute is sent as 1 and then 0.
    QCOMPARE(sink->ids(), (QVector<int>{channelBase(2) + 1, channelBase(2) + 1, channelBase(2) + 2}));
    QCOMPARE(int(sink->requests[0]->data[0]), 1);
    QCOMPARE(int(sink->requests[1]->data[0]), 0);
    QCOMPARE(int(sink->requests[2]->data[0]), 1);
    QCOMPARE(strip(2)->phase()->text(), QString::fromUtf8("反相"));

    sink->clear();
    panel->setMute(3, 1);
    panel->setPhase(3, 1);
    panel->setLevel(3, -12.5f);
    QCOMPARE(panel->getMute(3), 1);
    QCOMPARE(panel->getPhase(3), 1);
    QCOMPARE(panel->getLevel(3), -12.5f);
    QCOMPARE(strip(3)->field()->value(), -12.5f);
    QVERIFY(sink->requests.empty());
}

void TestAltChannels::missingChannel()
{
    // A missing channel answers NaN because 0 is a real level. NaN does not equal itself, so
    // isnan() is needed here.
    QVERIFY(std::isnan(panel->getLevel(8)));
    QCOMPARE(panel->getMute(8), 0);
    QCOMPARE(panel->getPhase(0), 0);
    QCOMPARE(panel->getAudioType(8), 0);
    // Writes to channels outside 1 to 7 are dropped without a request.
    panel->setMute(8, 1);
    panel->setLevel(0, -3);
    QVERIFY(sink->requests.empty());
}

QTEST_MAIN(TestAltChannels)
#include "tst_altwindow_channels.moc"
