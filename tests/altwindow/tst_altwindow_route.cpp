// The source-level routing page: cell edits write the whole record of their
// output; mode-file records and the sound source change only the view; the
// output reset writes its code and reads everything back.
#include <QtTest>

#include "AltTestSupport.h"
#include "Dialog.h"
#include "StyleSheets.h"
#include "WidgetRouteSetting.h"

namespace {

// Takes pairs of byte index and value; bytes not named are zero, which means disabled at level 0.
QByteArray record(std::initializer_list<std::pair<int, int>> bytes)
{
    QByteArray r(SOURCE_LEVEL_RECORD_SIZE, '\0');
    for (auto [i, v] : bytes)
        r[i] = char(v);
    return r;
}

// The pointer lives as long as the array. With a temporary, as in bytes(record(...)), that is the
// end of the calling statement.
const std::uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const std::uint8_t*>(a.constData());
}

// Copies the grid's bytes, so a later edit does not change what was compared.
QByteArray held(WidgetRouteInput* grid, int channel)
{
    return QByteArray(reinterpret_cast<const char*>(grid->record(channel)), SOURCE_LEVEL_RECORD_SIZE);
}

}  // namespace

// The cases share one page and one sink that collects what the page sends. They stay independent
// because init() resets both, so a new case that changes other page state must have it reset there
// too.
class TestAltRoute : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layout();
    void cellWrites_data();
    void cellWrites();
    void typedLevel();
    void levelRounding();
    void setRecordShowsWithoutWriting();
    void soundSource();
    void outputReset_data();
    void outputReset();

private:
    WidgetRouteSetting* page = nullptr;
    RecordSink* sink = nullptr;
};

void TestAltRoute::initTestCase()
{
    loadStyleSheets();
    // One page for all cases (building 140 cells is slow under the
    // sanitizers); init() brings it back to its state after construction.
    page = new WidgetRouteSetting;
    sink = new RecordSink;
    attachSink(page, sink);
}

void TestAltRoute::init()
{
    const QByteArray zero(SOURCE_LEVEL_RECORD_SIZE, '\0');
    for (int ch = 1; ch <= 7; ++ch)
        page->grid()->setRecord(ch, bytes(zero));
    // Source 0 brings back the first cell of each pair. The sink is cleared last, so whatever the
    // reset may send is not counted in the case.
    page->grid()->setSoundSource(0);
    sink->clear();
}

void TestAltRoute::cleanup()
{
    sink->clear();
}

void TestAltRoute::cleanupTestCase()
{
    // The page goes first, so it cannot send to a sink that no longer exists.
    delete page;
    delete sink;
}

void TestAltRoute::layout()
{
    QCOMPARE(page->size(), QSize(1184, 404));
    WidgetRouteInput* grid = page->findChild<WidgetRouteInput*>("routeGrid");
    QVERIFY(grid);
    QCOMPARE(grid->geometry(), QRect(9, 57, 1097, 336));
    QCOMPARE(page->findChild<PushButtonSystem*>("buttonReset")->geometry(), QRect(1109, 27, 37, 25));
    for (int o = 0; o < 7; ++o) {
        const QList<WidgetRouteInputItem*> cells = grid->cells(o);
        QCOMPARE(cells.size(), 20);
        for (int p = 0; p < 20; ++p) {
            QCOMPARE(cells[p]->byteIndex(), WidgetRouteInput::cellBytes[p]);
            QCOMPARE(cells[p]->output(), o);
            // The first twelve positions are six pairs sharing a place, with one cell of each
            // shown; the other eight are always shown. That makes 6 + 8 = 14 visible cells per
            // output. isVisibleTo() works even while the page itself is not shown.
            QCOMPARE(cells[p]->isVisibleTo(grid), p >= 12 || p % 2 == 0);
            QVERIFY(!cells[p]->levelEdit()->isEnabled());
            // Every cell lies inside the grid, visible cells apart.
            QVERIFY(grid->rect().contains(cells[p]->geometry()));
        }
    }
    QVERIFY(!sink->requests.size());
}

void TestAltRoute::cellWrites_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("byteIndex");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // Bit 7 of a byte is the enable flag and the low seven bits are the level. 0x25 is level 37
    // disabled; setting the flag gives 0xA5 with the level kept.
    QTest::newRow("enable Bluetooth L of CH3") << 3 << 16 << 0x25 << 0xA5;
    QTest::newRow("disable high level 1 of CH1") << 1 << 0 << 0xFF << 0x7F;
    QTest::newRow("enable byte 25 of CH7") << 7 << 25 << 0x00 << 0x80;
    QTest::newRow("enable low level 6 of CH5") << 5 << 13 << 0x10 << 0x90;
}

void TestAltRoute::cellWrites()
{
    QFETCH(int, channel);
    QFETCH(int, byteIndex);
    QFETCH(int, before);
    QFETCH(int, after);

    WidgetRouteInput* grid = page->grid();
    // Bytes 6 and 27 hold values unrelated to the edited cell, so a write that sent just one byte
    // or cleared its neighbours would fail.
    const QByteArray start = record({{byteIndex, before}, {6, 0x11}, {27, 0x42}});
    grid->setRecord(channel, bytes(start));
    // Cells are named by channel and record byte, not by their position in the row.
    auto* cell = grid->findChild<WidgetRouteInputItem*>(QString("cellCH%1_%2").arg(channel).arg(byteIndex));
    QVERIFY(cell);
    QCOMPARE(cell->levelEdit()->isEnabled(), (before & 0x80) != 0);
    cell->show();  // the low-level cell of a pair is hidden
    QTest::mouseClick(cell->findChild<PushButtonSwitch*>("switchEnable"), Qt::LeftButton);

    QByteArray expected = start;
    expected[byteIndex] = char(after);
    // Loading the record sent nothing, so the single request comes from the click.
    QCOMPARE(sink->requests.size(), size_t(1));
    const RequestData* r = sink->requests[0].get();
    QCOMPARE(r->dataType, int(DATA_TYPE_SOURCE_LEVELS));
    QCOMPARE(r->id, channelBase(channel));
    QCOMPARE(int(r->cmd), int(CMD_WRITE));
    QCOMPARE(sink->payload(0, SOURCE_LEVEL_RECORD_SIZE), expected);
    QCOMPARE(held(grid, channel), expected);
    QCOMPARE(cell->levelEdit()->isEnabled(), (after & 0x80) != 0);
}

void TestAltRoute::typedLevel()
{
    WidgetRouteInput* grid = page->grid();
    // The field needs a shown window to take focus and keys. The page stays shown for the cases
    // that follow.
    page->show();
    auto* cell = grid->findChild<WidgetRouteInputItem*>("cellCH2_18");
    // init() left the level at 0 and disabled, so the cell must be switched on before its field
    // accepts input. This click is the first of the two requests counted below.
    QTest::mouseClick(cell->enableSwitch(), Qt::LeftButton);
    LineEditNum* field = cell->findChild<LineEditNum*>("editLevel");
    QVERIFY(field->isEnabled());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "100");
    QTest::keyClick(field, Qt::Key_Return);
    // Typing three digits sends nothing by itself; the level is written once, on Return.
    QCOMPARE(sink->requests.size(), size_t(2));
    QCOMPARE(sink->requests[1]->id, channelBase(2));
    QCOMPARE(int(grid->record(2)[18]), 0x80 | 100);
    QCOMPARE(sink->payload(1, SOURCE_LEVEL_RECORD_SIZE), held(grid, 2));

    // The field keeps to 0..127.
    field->selectAll();
    QTest::keyClicks(field, "300");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(int(grid->record(2)[18]), 0x80 | 127);
}

void TestAltRoute::levelRounding()
{
    WidgetRouteInput* grid = page->grid();
    grid->setRecord(4, bytes(record({{2, 0x85}})));
    auto* cell = grid->findChild<WidgetRouteInputItem*>("cellCH4_2");
    // Calling the slot directly gets past the field's own range, which shows what happens to a
    // level above 127.
    cell->on_lineEditChanged(200.4f);
    // 200.4 rounds to 200, and 200 & 0x7F = 72. The mask keeps a large level from spilling into
    // the enable flag, which stays set from 0x85.
    QCOMPARE(int(grid->record(4)[2]), 0x80 | (200 & 0x7F));
    cell->on_lineEditChanged(10.6f);
    // 10.6 becomes 11, so levels are rounded and not cut off.
    QCOMPARE(int(grid->record(4)[2]), 0x80 | 11);
    QCOMPARE(sink->requests.size(), size_t(2));
}

void TestAltRoute::setRecordShowsWithoutWriting()
{
    WidgetRouteInput* grid = page->grid();
    const QByteArray r = record({{0, 0x80 | 33}, {8, 12}, {16, 0x80 | 127}});
    grid->setRecord(1, bytes(r));
    // Channels run from 1 to 7. Records for 0 and 8 are ignored, and the loop below proves that
    // they reach no other output.
    grid->setRecord(0, bytes(record({{0, 0xFF}})));
    grid->setRecord(8, bytes(record({{0, 0xFF}})));
    QCOMPARE(held(grid, 1), r);
    for (int ch = 2; ch <= 7; ++ch)
        QCOMPARE(held(grid, ch), QByteArray(SOURCE_LEVEL_RECORD_SIZE, '\0'));

    auto* high = grid->findChild<WidgetRouteInputItem*>("cellCH1_0");
    QCOMPARE(high->levelEdit()->value(), 33.0f);
    QVERIFY(high->enableSwitch()->isOn());
    QVERIFY(high->levelEdit()->isEnabled());
    auto* low = grid->findChild<WidgetRouteInputItem*>("cellCH1_8");
    // A disabled cell still shows its stored level, so switching it on later brings that level
    // back.
    QCOMPARE(low->levelEdit()->value(), 12.0f);
    QVERIFY(!low->enableSwitch()->isOn());
    QVERIFY(!low->levelEdit()->isEnabled());
    QCOMPARE(grid->findChild<WidgetRouteInputItem*>("cellCH1_16")->levelEdit()->text(), QString("127"));
    QVERIFY(sink->requests.empty());
}

void TestAltRoute::soundSource()
{
    WidgetRouteInput* grid = page->grid();
    grid->setSoundSource(1);
    for (int o = 0; o < 7; ++o) {
        const auto cells = grid->cells(o);
        for (int p = 0; p < 20; ++p) {
            // Source 1 swaps each pair to its second cell; positions from 12 on are not affected.
            QCOMPARE(cells[p]->isVisibleTo(grid), p >= 12 || p % 2 == 1);
            QVERIFY(cells[p]->isEnabled());
        }
    }
    grid->setSoundSource(5);
    for (int o = 0; o < 7; ++o) {
        const auto cells = grid->cells(o);
        for (int p = 0; p < 20; ++p) {
            // Source 5 locks the paired cells but does not hide them. The second cell of each pair
            // is still the one shown, as it was under source 1.
            QCOMPARE(cells[p]->isEnabled(), p >= 12);
            QCOMPARE(cells[p]->isVisibleTo(grid), p >= 12 || p % 2 == 1);
        }
    }
    grid->setSoundSource(0);
    for (int p = 0; p < 20; ++p) {
        // Going back to 0 must undo the lock as well as the swap.
        QVERIFY(grid->cells(6)[p]->isEnabled());
        QCOMPARE(grid->cells(6)[p]->isVisibleTo(grid), p >= 12 || p % 2 == 0);
    }
    QVERIFY(sink->requests.empty());
}

void TestAltRoute::outputReset_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("code");
    QTest::newRow("clear") << QString::fromUtf8("清空") << 0xC0;
    QTest::newRow("default") << QString::fromUtf8("默认") << 0xC1;
    // -1 is no code; it tells outputReset() to expect that nothing is sent.
    QTest::newRow("cancel") << QString::fromUtf8("取消") << -1;
}

void TestAltRoute::outputReset()
{
    QFETCH(QString, choice);
    QFETCH(int, code);
    // The handler is set up before the click, because a modal dialog keeps the click from
    // returning until it is closed.
    whenModal([choice](QDialog* d) {
        QCOMPARE(d->size(), QSize(315, 194));
        for (PushButtonSystem* b : d->findChildren<PushButtonSystem*>()) {
            if (b->text() == choice) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no such button");
    }, 5000);
    QTest::mouseClick(page->findChild<PushButtonSystem*>("buttonReset"), Qt::LeftButton);
    if (code < 0) {
        QVERIFY(sink->requests.empty());
        QVERIFY(sink->systems.empty());
        return;
    }
    // The reset code and the request to read back are collected in separate lists, so this checks
    // that both were sent, not which came first.
    QCOMPARE(sink->requests.size(), size_t(1));
    QCOMPARE(sink->requests[0]->id, int(System_Output_Reset));
    QCOMPARE(sink->requests[0]->dataType, int(DATA_TYPE_U8));
    QCOMPARE(int(sink->requests[0]->data[0]), code);
    QCOMPARE(sink->systems.size(), size_t(1));
    QCOMPARE(sink->systems[0]->funcId, int(FUNC_READ_ALL_MODULES));
    QCOMPARE(sink->systems[0]->category, 2);
}

// The page is made of widgets, so this test needs a full GUI application, unlike tests built with
// the guiless main.
QTEST_MAIN(TestAltRoute)
#include "tst_altwindow_route.moc"
