// The routing matrix: default routing, column writes by click, masks from the
// device and for mode files, the view per model code, the title strip and a
// modal run.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "CarPanelTestSupport.h"
#include "DialogRouteSetting.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"

namespace {

// The index is the row number and also the input's bit in a channel's mask, so INC, index 2, is
// 0x04. The names are also part of the object names, so order and spelling must match the dialog.
const char* const ROWS[] = {"INA", "INB", "INC", "IND", "INE", "INF"};

// Row 2 and channel 1 give switchRoute_INC_CH1. Rows count from 0 and channels from 1; without
// such a child the result is null.
PushButtonSwitch* routeSwitch(DialogRouteSetting& dialog, int row, int channel)
{
    return dialog.findChild<PushButtonSwitch*>(
        QStringLiteral("switchRoute_%1_CH%2").arg(QLatin1String(ROWS[row])).arg(channel));
}

// "INA:CH1" style names of the visible switches, row by row.
QStringList visibleSwitches(DialogRouteSetting& dialog)
{
    QStringList out;
    for (int row = 0; row < 6; ++row)
        for (int ch = 1; ch <= 7; ++ch)
            if (!routeSwitch(dialog, row, ch)->isHidden())
                out << QStringLiteral("%1:CH%2").arg(QLatin1String(ROWS[row])).arg(ch);
    return out;
}

// The expected view in the same order as visibleSwitches(), so the two lists compare directly:
// grid(4, 6) runs from INA:CH1 to IND:CH6, 24 names.
QStringList grid(int rows, int columns)
{
    QStringList out;
    for (int row = 0; row < rows; ++row)
        for (int ch = 1; ch <= columns; ++ch)
            out << QStringLiteral("%1:CH%2").arg(QLatin1String(ROWS[row])).arg(ch);
    return out;
}

}  // namespace

// Drives the routing matrix as a user and as the device would, and watches the records it sends.
// Clicks go to single switches, while setMask() and getMask() handle a whole column, one bit per
// input. The rig's sink collects what evt_dataChanged emits, which tells a write from a silent
// change. The model in UIGlobalConfig decides which rows and columns updateLayout() shows; hidden
// switches still count in the masks.
class TestRouteDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void constructionDefaults();
    void clicksWriteTheColumn_data();
    void clicksWriteTheColumn();
    void clickWithNobodyListening();
    void masksFromDeviceAndForFiles_data();
    void masksFromDeviceAndForFiles();
    void viewPerModel_data();
    void viewPerModel();
    void titleBarMadeOnce();
    void modalRunAndClose();

private:
    // The connection is made after the dialog is built, so the sink records what is emitted from
    // then on.
    struct Rig {
        DialogRouteSetting dialog;
        RecordSink sink;
        Rig() { QObject::connect(&dialog, &DialogRouteSetting::evt_dataChanged, &sink, &RecordSink::onData); }
    };
};

void TestRouteDialog::initTestCase()
{
    // The panels log every step; the log is not under test here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    loadStyleSheets();
}

// Runs before every test and every data row, because the model lives in a shared object and would
// otherwise carry over from the test before.
void TestRouteDialog::init()
{
    UIGlobalConfig::instance()->setDeviceModel(DEVICE_MODEL_VT40B);
}

void TestRouteDialog::constructionDefaults()
{
    Rig rig;
    // Default routing, CH1 first: INA to IND feed CH1 to CH4, CH5 and CH6 repeat INA and INB, and
    // CH7 mixes both, 0x01 | 0x02 = 0x03.
    const std::uint8_t masks[] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x03};
    for (int ch = 1; ch <= 7; ++ch)
        QCOMPARE(int(rig.dialog.getMask(ch)), int(masks[ch - 1]));
    QVERIFY(rig.sink.requests.empty());
    // No updateLayout() call is needed for the first view: the VT40B's four inputs and six outputs
    // show right after construction.
    QCOMPARE(visibleSwitches(rig.dialog), grid(4, 6));
    for (int row = 0; row < 6; ++row)
        for (int ch = 1; ch <= 7; ++ch) {
            PushButtonSwitch* s = routeSwitch(rig.dialog, row, ch);
            // All switches of a column share one address, because a click writes the channel's
            // whole mask and not a single bit.
            QCOMPARE(int(s->address()), channelBase(ch));
            QCOMPARE(int(s->type()), int(DATA_TYPE_U8));
            QCOMPARE(s->size(), QSize(48, 26));
            QCOMPARE(s->text(), QString());
        }
    QCOMPARE(routeSwitch(rig.dialog, 0, 1)->pos(), QPoint(101, 104));
    QCOMPARE(routeSwitch(rig.dialog, 5, 7)->pos(), QPoint(434, 264));
    QCOMPARE(rig.dialog.findChild<QLabel*>("labelInput")->text(), QStringLiteral("输入"));
    QCOMPARE(rig.dialog.findChild<QLabel*>("labelOutput")->text(), QStringLiteral("输出"));
    QCOMPARE(rig.dialog.findChild<QLabel*>("labelColumnCH7")->text(), QStringLiteral("CH7/8"));
    QVERIFY(rig.dialog.findChild<QLabel*>("labelColumnCH7")->isHidden());
    QVERIFY(rig.dialog.findChild<QLabel*>("labelRowINE")->isHidden());
    QVERIFY(!rig.dialog.findChild<QLabel*>("labelRowIND")->isHidden());
    // The title strip is not part of construction; initTitleBar() adds it.
    QVERIFY(!rig.dialog.findChild<QLabel*>("labelTitle"));
}

void TestRouteDialog::clicksWriteTheColumn_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QList<int>>("clicks");     // row * 10 + channel, in order
    // Record ids start at 44 for CH1 and go up by 40 per channel, so CH4 is 44 + 3 * 40 = 164 and
    // CH7 is 284.
    QTest::addColumn<QList<int>>("writtenIds");
    QTest::addColumn<QList<int>>("writtenMasks");

    // 21 is row 2, INC, in CH1: 0x01 becomes 0x05. Then 1 is row 0, INA, which clears bit 0 and
    // leaves 0x04.
    QTest::newRow("INC on in CH1, then INA off")
        << DEVICE_MODEL_VT40B << QList<int>{21, 1} << QList<int>{44, 44} << QList<int>{0x05, 0x04};
    QTest::newRow("CH7/8 INB off on the VT40")
        << DEVICE_MODEL_VT40 << QList<int>{17} << QList<int>{284} << QList<int>{0x01};
    QTest::newRow("CH7/8 INB off on the VT40C")
        << DEVICE_MODEL_VT40C << QList<int>{17} << QList<int>{284} << QList<int>{0x01};
    // A column may become empty: CH4 starts at 0x08, and the resulting 0x00 is written like any
    // other mask.
    QTest::newRow("last input of CH4 off")
        << DEVICE_MODEL_VT40B << QList<int>{34} << QList<int>{164} << QList<int>{0x00};
    // INB is on in CH6 from the start, 0x02, so row 1 is not clicked. The VT40C is needed because
    // it shows INE and INF.
    QTest::newRow("all six into CH6")
        << DEVICE_MODEL_VT40C << QList<int>{6, 26, 36, 46, 56}
        << QList<int>{244, 244, 244, 244, 244} << QList<int>{0x03, 0x07, 0x0F, 0x1F, 0x3F};
    // Each click adds IND, 0x08, and keeps the column's other inputs: CH2 goes from 0x02 to 0x0A,
    // CH7 from 0x03 to 0x0B. CH4 has IND by default, so a click there would take it out.
    QTest::newRow("one input feeds every output")
        << DEVICE_MODEL_VT40 << QList<int>{32, 33, 35, 36, 37}
        << QList<int>{84, 124, 204, 244, 284} << QList<int>{0x0A, 0x0C, 0x09, 0x0A, 0x0B};
}

void TestRouteDialog::clicksWriteTheColumn()
{
    QFETCH(int, model);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, writtenIds);
    QFETCH(QList<int>, writtenMasks);
    UIGlobalConfig::instance()->setDeviceModel(model);
    Rig rig;
    rig.dialog.updateLayout();
    for (int click : clicks) {
        PushButtonSwitch* s = routeSwitch(rig.dialog, click / 10, click % 10);
        // A synthetic click reaches a hidden switch too, so this makes sure the data uses only
        // switches the model shows.
        QVERIFY(!s->isHidden());
        QTest::mouseClick(s, Qt::LeftButton);
    }
    QCOMPARE(rig.sink.requests.size(), size_t(writtenIds.size()));
    for (int i = 0; i < writtenIds.size(); ++i) {
        const RequestData& r = *rig.sink.requests[size_t(i)];
        QCOMPARE(r.dataType, int(DATA_TYPE_U8));
        QCOMPARE(r.id, writtenIds[i]);
        QCOMPARE(r.cmd, CMD_WRITE);
        QCOMPARE(int(r.data[0]), writtenMasks[i]);
        QCOMPARE(int(r.data[1]), 0);
    }
}

// With nothing connected a click still sets the column; its record is freed
// (the leak check would see one left).
void TestRouteDialog::clickWithNobodyListening()
{
    DialogRouteSetting lone;
    QTest::mouseClick(routeSwitch(lone, 2, 1), Qt::LeftButton);
    QCOMPARE(int(lone.getMask(1)), 0x05);
}

void TestRouteDialog::masksFromDeviceAndForFiles_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("kept");
    // INE and INF are hidden on the VT40B, yet their bits must be kept, or the mask would read
    // back changed.
    QTest::newRow("CH3 0x30, hidden rows only") << 3 << 0x30 << 0x30;
    QTest::newRow("CH7 all") << 7 << 0x3F << 0x3F;
    QTest::newRow("CH1 none") << 1 << 0x00 << 0x00;
    // 0xC5 is 1100 0101 in binary; only bits 0 to 5 stand for inputs, so 0x05 stays.
    QTest::newRow("bits 6 and 7 not read") << 2 << 0xC5 << 0x05;
}

void TestRouteDialog::masksFromDeviceAndForFiles()
{
    QFETCH(int, channel);
    QFETCH(int, mask);
    QFETCH(int, kept);
    Rig rig;
    rig.dialog.setMask(channel, static_cast<std::uint8_t>(mask));
    QCOMPARE(int(rig.dialog.getMask(channel)), kept);
    for (int row = 0; row < 6; ++row)
        QCOMPARE(routeSwitch(rig.dialog, row, channel)->isOn(), bool(kept & (1 << row)));
    // setMask() must stay silent, or each mask taken from the device would be sent straight back
    // to it.
    QVERIFY(rig.sink.requests.empty());

    // Channels outside 1..7 change nothing and give 0.
    const std::uint8_t before[] = {rig.dialog.getMask(1), rig.dialog.getMask(4), rig.dialog.getMask(7)};
    for (int outside : {0, 8, -1, 255}) {
        rig.dialog.setMask(outside, 0x3F);
        QCOMPARE(int(rig.dialog.getMask(outside)), 0);
    }
    QCOMPARE(rig.dialog.getMask(1), before[0]);
    QCOMPARE(rig.dialog.getMask(4), before[1]);
    QCOMPARE(rig.dialog.getMask(7), before[2]);
    QVERIFY(rig.sink.requests.empty());

    // A click after a device mask writes the column as shown plus the click.
    QTest::mouseClick(routeSwitch(rig.dialog, 0, channel), Qt::LeftButton);
    QCOMPARE(rig.sink.requests.size(), size_t(1));
    // INA is bit 0, so one click flips 0x01: 0x30 becomes 0x31 and 0x3F becomes 0x3E. Bits of
    // hidden rows are written along with it.
    QCOMPARE(int(rig.sink.requests[0]->data[0]), kept ^ 0x01);
}

void TestRouteDialog::viewPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("VT40") << DEVICE_MODEL_VT40 << 4 << 7 << 455 << 172;
    QTest::newRow("VT40B") << DEVICE_MODEL_VT40B << 4 << 6 << 390 << 172;
    QTest::newRow("VT40C") << DEVICE_MODEL_VT40C << 6 << 7 << 455 << 220;
}

void TestRouteDialog::viewPerModel()
{
    QFETCH(int, model);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    Rig rig;
    // The VT40B view hides these two inputs of CH7 by row and by column; the last check shows that
    // no change of view loses them.
    rig.dialog.setMask(7, 0x30);

    // From the six-input view to this model, and from this model back.
    for (int first : {DEVICE_MODEL_VT40C, DEVICE_MODEL_VT40B, DEVICE_MODEL_VT40}) {
        // With the data rows this covers every ordered pair of the three models, so updateLayout()
        // must also show again what an earlier view hid.
        UIGlobalConfig::instance()->setDeviceModel(first);
        rig.dialog.updateLayout();
        UIGlobalConfig::instance()->setDeviceModel(model);
        rig.dialog.updateLayout();
        QCOMPARE(visibleSwitches(rig.dialog), grid(rows, columns));
        for (int row = 0; row < 6; ++row)
            QCOMPARE(!rig.dialog.findChild<QLabel*>(QStringLiteral("labelRow%1").arg(QLatin1String(ROWS[row])))
                          ->isHidden(),
                     row < rows);
        for (int ch = 1; ch <= 7; ++ch)
            QCOMPARE(!rig.dialog.findChild<QLabel*>(QStringLiteral("labelColumnCH%1").arg(ch))->isHidden(),
                     ch <= columns);
        QCOMPARE(rig.dialog.findChild<QLabel*>("labelHorizontalLine")->size(), QSize(horizontal, 1));
        QCOMPARE(rig.dialog.findChild<QLabel*>("labelVerticalLine")->size(), QSize(1, vertical));
    }
    // An unknown code changes nothing; hidden switches keep their state.
    UIGlobalConfig::instance()->setDeviceModel(0);
    rig.dialog.updateLayout();
    QCOMPARE(visibleSwitches(rig.dialog), grid(rows, columns));
    QCOMPARE(int(rig.dialog.getMask(7)), 0x30);
    QVERIFY(rig.sink.requests.empty());
}

void TestRouteDialog::titleBarMadeOnce()
{
    Rig rig;
    for (const QString& title : {QStringLiteral("  路由设置"), QStringLiteral("  Routing Setting")}) {
        DialogRouteSetting::initTitleBar(&rig.dialog, title, 361, 192, 514, 300, styleDialog, true);
        QCOMPARE(rig.dialog.size(), QSize(514, 300));
        QVERIFY(rig.dialog.windowFlags() & Qt::FramelessWindowHint);
    }
    DialogRouteSetting::initTitleBar(&rig.dialog, QStringLiteral("T"), 0, 0, 514, 300, styleDialog, true);
    // Three calls on one dialog must leave a single strip that carries the latest title, not one
    // strip per call.
    QCOMPARE(rig.dialog.findChildren<QLabel*>("labelTitle").size(), 1);
    QCOMPARE(rig.dialog.findChildren<PushButtonTitle*>("pushButtonClose").size(), 1);
    auto* title = rig.dialog.findChild<QLabel*>("labelTitle");
    QCOMPARE(title->text(), QStringLiteral("T"));
    QCOMPARE(title->geometry(), QRect(0, 0, 514, 37));
    QCOMPARE(rig.dialog.findChild<PushButtonTitle*>("pushButtonClose")->geometry(), QRect(478, 9, 27, 22));
    QCOMPARE(rig.dialog.styleSheet(), styleDialog);
}

void TestRouteDialog::modalRunAndClose()
{
    UIGlobalConfig::instance()->setDeviceModel(DEVICE_MODEL_VT40C);
    Rig rig;
    rig.dialog.updateLayout();
    // The close button clicked below belongs to the title strip, so the strip must be there before
    // exec().
    DialogRouteSetting::initTitleBar(&rig.dialog, QStringLiteral("  路由设置"), 361, 192, 514, 300, styleDialog,
                                     true);
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        // Queued first because exec() blocks; the clicks then run inside the modal loop, the route
        // before the close.
        QTimer::singleShot(0, [&] {
            auto* modal = qobject_cast<DialogRouteSetting*>(QApplication::activeModalWidget());
            if (!modal)
                return;
            ran = true;
            QTest::mouseClick(routeSwitch(*modal, 5, 7), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<PushButtonTitle*>("pushButtonClose"), Qt::LeftButton);
        });
        QCOMPARE(rig.dialog.exec(), 0);
        QVERIFY(ran);
    }
    // Both clicks were written at once; closing undid nothing.
    QCOMPARE(rig.sink.requests.size(), size_t(2));
    // INF is 0x20: the first run gives 0x03 | 0x20 = 0x23. The second run starts from that state,
    // so the same click takes INF out and leaves 0x03.
    QCOMPARE(int(rig.sink.requests[0]->data[0]), 0x23);
    QCOMPARE(int(rig.sink.requests[1]->data[0]), 0x03);
    QCOMPARE(int(rig.dialog.getMask(7)), 0x03);
}

QTEST_MAIN(TestRouteDialog)
#include "tst_route_dialog.moc"
