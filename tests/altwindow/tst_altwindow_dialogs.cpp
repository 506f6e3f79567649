// The bridge dialog and the preset-slot dialog, driven as a user would.
#include <QtTest>

#include "AltTestSupport.h"
#include "DialogBridge.h"
#include "DialogMode.h"
#include "FileDialogs.h"
#include "GlobalConstants.h"
#include "StyleSheets.h"

namespace {

// Fills the global flags that the dialogs read when built and write on each click. Index 0 is the
// pair 1 and 2, index 3 the pair 7 and 8.
void setFlags(int a, int b, int c, int d)
{
    bridgeFlags[0] = a;
    bridgeFlags[1] = b;
    bridgeFlags[2] = c;
    bridgeFlags[3] = d;
}

QVector<int> flags()
{
    return {bridgeFlags[0], bridgeFlags[1], bridgeFlags[2], bridgeFlags[3]};
}

// The bridge dialog as its opener builds it.
DialogBridge* openBridge(QWidget* parent)
{
    auto* dialog = new DialogBridge(parent);
    auto* ok = new PushButtonSystem(dialog);
    ok->setObjectName("buttonOk");
    PushButtonSystem::initButton(ok, "OK", 200, 168, 62, 20, stylePushButtonDialog);
    auto* cancel = new PushButtonSystem(dialog);
    cancel->setObjectName("buttonCancel");
    PushButtonSystem::initButton(cancel, "Cancel", 351, 168, 62, 20, stylePushButtonDialog);
    // The opener decides how the dialog ends: accept() makes exec() return 1 and reject() makes it
    // return 0. Neither button touches the flags.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    DialogBridge::initTitleBar(dialog, "  Bridge", 354, 166, 613, 232, styleDialog, true);
    return dialog;
}

// A missing button fails the case, but QVERIFY2 returns only from this helper, so the caller
// carries on after it.
void click(QWidget* parent, const char* name)
{
    auto* button = parent->findChild<QAbstractButton*>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Holds the arguments of the latest file question and how many were asked, so a case can also tell
// that the user was asked just once.
struct FileCall {
    QString caption;
    QString dir;
    QString filter;
    bool save = false;
    int calls = 0;
};

}  // namespace

// Modal dialogs block in exec(), so a case first hands its clicks to whenModal() and then opens
// the dialog; what it checks afterwards is the exec() result, the signals and the global
// bridgeFlags. File choosers are replaced by an answerer function. init() zeroes the flags and
// cleanup() removes the answerer, so no case sees the state of another.
class TestAltDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadStyleSheets(); }
    void init() { setFlags(0, 0, 0, 0); }
    // The answerers capture locals of their case by reference and must not remain installed once
    // it has returned.
    void cleanup() { FileDialogs::setAnswerer({}); }

    void bridgeShowsFlags_data();
    void bridgeShowsFlags();
    void bridgeToggleKeptOnCancel();
    void bridgeAcceptAndClose();
    void bridgeAccessorsAreOwnCopies();

    void modeLayout();
    void modePreselect_data();
    void modePreselect();
    void modeSlotClicks();
    void modeFileButton_data();
    void modeFileButton();
    void modeUninitialisedFileButton();
};

void TestAltDialogs::bridgeShowsFlags_data()
{
    QTest::addColumn<QVector<int>>("start");
    QTest::newRow("none") << QVector<int>{0, 0, 0, 0};
    QTest::newRow("first and last") << QVector<int>{1, 0, 0, 1};
    // Flags are tested against zero, so 7 and -1 both show as on.
    QTest::newRow("non-zero counts as bridged") << QVector<int>{0, 7, -1, 0};
}

void TestAltDialogs::bridgeShowsFlags()
{
    QFETCH(QVector<int>, start);
    // The flags must be set before the dialog is built, because it takes its switch states from
    // them at construction.
    setFlags(start[0], start[1], start[2], start[3]);
    DialogBridge dialog;
    const char* names[4] = {"switchBridge12", "switchBridge34", "switchBridge56", "switchBridge78"};
    for (int p = 0; p < 4; ++p) {
        auto* sw = dialog.findChild<PushButtonSwitch*>(names[p]);
        QVERIFY(sw);
        QCOMPARE(sw->isOn(), start[p] != 0);
        // All four switches carry the same address, since the pairs are sent together as one mask.
        QCOMPARE(int(sw->address()), int(System_Bridge_Mask));
    }
    QCOMPARE(dialog.findChild<Label*>("labelWarning")->text(),
             QString::fromUtf8("使用桥接功能将清除已有 \"联调设置\""));
    QCOMPARE(dialog.findChild<Label*>("labelPair56")->geometry(), QRect(345, 106, 100, 20));
}

void TestAltDialogs::bridgeToggleKeptOnCancel()
{
    QWidget opener;
    DialogBridge* dialog = openBridge(&opener);
    QCOMPARE(dialog->size(), QSize(613, 232));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    // Registered before exec(), which does not return until the dialog is closed.
    whenModal([](QDialog* d) {
        click(d, "switchBridge56");
        click(d, "buttonCancel");
    }, 5000);
    QCOMPARE(dialog->exec(), 0);
    // A switch click stores its flag at once, so Cancel closes the dialog without taking the
    // change back.
    QCOMPARE(flags(), (QVector<int>{0, 0, 1, 0}));
    delete dialog;

    // The next dialog shows what the cancelled one stored.
    DialogBridge next;
    QVERIFY(next.findChild<PushButtonSwitch*>("switchBridge56")->isOn());
}

void TestAltDialogs::bridgeAcceptAndClose()
{
    setFlags(1, 1, 0, 0);
    QWidget opener;
    DialogBridge* dialog = openBridge(&opener);
    whenModal([](QDialog* d) {
        // The pair starts bridged, so this click clears it: {1, 1, 0, 0} becomes {0, 1, 0, 0}.
        click(d, "switchBridge12");
        click(d, "buttonOk");
    }, 5000);
    QCOMPARE(dialog->exec(), 1);
    QCOMPARE(flags(), (QVector<int>{0, 1, 0, 0}));
    delete dialog;

    dialog = openBridge(&opener);
    QCOMPARE(dialog->titleLabel()->geometry(), QRect(0, 0, 613, 37));
    // The close button keeps 14 pixels from the right edge: 577 + 22 = 599 of 613.
    QCOMPARE(dialog->closeButton()->geometry(), QRect(577, 9, 22, 22));
    whenModal([](QDialog* d) { click(d, "buttonClose"); }, 5000);
    // The title bar's close button ends the dialog like Cancel, with result 0.
    QCOMPARE(dialog->exec(), 0);
    delete dialog;
}

// The dialog holds its own copy of the flags. A click updates the copy and the global flag
// together, but a global flag changed from outside does not reach an open dialog.
void TestAltDialogs::bridgeAccessorsAreOwnCopies()
{
    DialogBridge dialog;
    // Switch indexes start at 0, so 3 is the pair 7 and 8.
    QTest::mouseClick(dialog.pairSwitch(3), Qt::LeftButton);
    QCOMPARE(dialog.bridge78(), 1);
    QCOMPARE(bridgeFlags[3], 1);
    bridgeFlags[1] = 1;  // changed elsewhere after the dialog was built
    QCOMPARE(dialog.bridge34(), 0);
    QTest::mouseClick(dialog.pairSwitch(3), Qt::LeftButton);
    QCOMPARE(dialog.bridge78(), 0);
    QCOMPARE(bridgeFlags[3], 0);
}

void TestAltDialogs::modeLayout()
{
    DialogMode dialog;
    // Before init() the kind is 0, which is neither load nor save.
    QCOMPARE(dialog.kind(), 0);
    DialogMode::init(&dialog, DIALOG_MODE_SAVE, 1, "  Save", "slots:", "files:", "Export", 354, 166, 359, 231,
                     styleDialog, true);
    QCOMPARE(dialog.kind(), DIALOG_MODE_SAVE);
    QCOMPARE(dialog.size(), QSize(359, 231));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.titleLabel()->text(), QString("  Save"));
    QCOMPARE(dialog.titleLabel()->geometry(), QRect(0, 0, 359, 37));
    QCOMPARE(dialog.closeButton()->geometry(), QRect(323, 9, 22, 22));
    QCOMPARE(dialog.slotCaption()->text(), QString("slots:"));
    QCOMPARE(dialog.fileCaption()->text(), QString("files:"));
    QCOMPARE(dialog.fileButton()->text(), QString("Export"));
    QCOMPARE(dialog.fileButton()->geometry(), QRect(230, 172, 98, 36));
    // The buttons are not evenly spaced, with one step of 53 among steps of 54, so the positions
    // are listed and not computed.
    const int xs[6] = {21, 75, 129, 182, 236, 290};
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(dialog.slotButton(n)->geometry(), QRect(xs[n - 1], 84, 36, 36));
        QCOMPARE(dialog.slotButton(n)->text(), QString("M%1").arg(n));
        QCOMPARE(dialog.slotButton(n)->id(), n);
    }
}

void TestAltDialogs::modePreselect_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("selected");
    QTest::newRow("4") << 4 << 4;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("6") << 6 << 6;
    QTest::newRow("1") << 1 << 1;
    // Slots outside 1 to 6 fall back to slot 1 and do not leave the dialog without a selection.
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("-3") << -3 << 1;
}

void TestAltDialogs::modePreselect()
{
    QFETCH(int, slot);
    QFETCH(int, selected);
    DialogMode dialog;
    // Created before init(), so that a signal sent by the preselection would be caught. Only user
    // clicks may emit evt_modeClick.
    QSignalSpy spy(&dialog, &DialogMode::evt_modeClick);
    DialogMode::init(&dialog, DIALOG_MODE_LOAD, slot, "t", "a", "b", "c", 0, 0, 359, 231, styleDialog, true);
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(dialog.slotButton(n)->isSelected(), n == selected);
    QCOMPARE(dialog.selectedSlot()->id(), selected);
    QCOMPARE(spy.count(), 0);
}

void TestAltDialogs::modeSlotClicks()
{
    DialogMode dialog;
    DialogMode::init(&dialog, DIALOG_MODE_SAVE, 1, "t", "a", "b", "c", 0, 0, 359, 231, styleDialog, true);
    QSignalSpy spy(&dialog, &DialogMode::evt_modeClick);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("buttonSlot3"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("buttonSlot3"), Qt::LeftButton);  // already selected
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("buttonSlot5"), Qt::LeftButton);
    // The click on the already selected slot is reported as well, so three clicks give three
    // signals.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toInt(), 3);
    QCOMPARE(spy.at(1).at(0).toInt(), 3);
    QCOMPARE(spy.at(2).at(0).toInt(), 5);
    // The slots exclude each other: after clicks on 3, 3 and 5 only slot 5 is selected.
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(dialog.slotButton(n)->isSelected(), n == 5);
}

void TestAltDialogs::modeFileButton_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("save");
    QTest::newRow("load") << DIALOG_MODE_LOAD << "/tmp/a.dat" << QString::fromUtf8("选择")
                          << "DATA(*.dat *.sce)" << false;
    QTest::newRow("save") << DIALOG_MODE_SAVE << "/tmp/b" << QString::fromUtf8("保存") << "*.dat;" << true;
    // A null string plays the user closing the file chooser without a choice.
    QTest::newRow("cancelled load") << DIALOG_MODE_LOAD << QString() << QString::fromUtf8("选择")
                                    << "DATA(*.dat *.sce)" << false;
}

void TestAltDialogs::modeFileButton()
{
    QFETCH(int, kind);
    QFETCH(QString, answer);
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    QFETCH(bool, save);

    FileCall call;
    // The call record is captured by reference so the case can read it later, while the answer is
    // copied into the function.
    FileDialogs::setAnswerer([&call, answer](FileDialogs::Mode m, const QString& c, const QString& d,
                                             const QString& f) {
        // The right side is built from the old count before the assignment, so replacing the whole
        // record still counts up.
        call = {c, d, f, m == FileDialogs::Save, call.calls + 1};
        return answer;
    });
    QWidget opener;
    auto* dialog = new DialogMode(&opener);
    DialogMode::init(dialog, kind, 1, "t", "a", "b", "c", 0, 0, 359, 231, styleDialog, true);
    QSignalSpy spy(dialog, &DialogMode::evt_click);
    whenModal([](QDialog* d) { click(d, "buttonFile"); }, 5000);
    // Returns because the file button itself closes the dialog; no OK or Cancel is involved.
    dialog->exec();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(call.calls, 1);
    QCOMPARE(call.caption, caption);
    QVERIFY(call.dir.isEmpty());
    QCOMPARE(call.filter, filter);
    QCOMPARE(call.save, save);
    QCOMPARE(spy.count(), 1);
    // The signal is sent for a cancelled chooser too, with an empty path, so receivers have to
    // test for that.
    QCOMPARE(spy.at(0).at(0).toString(), answer);
    delete dialog;
}

// With kind still 0 the file button only closes the dialog: it asks for no file and emits nothing,
// although an answer would have been ready.
void TestAltDialogs::modeUninitialisedFileButton()
{
    int calls = 0;
    FileDialogs::setAnswerer([&calls](FileDialogs::Mode, const QString&, const QString&, const QString&) {
        ++calls;
        return QString("x");
    });
    DialogMode dialog;
    QSignalSpy spy(&dialog, &DialogMode::evt_click);
    // Shown without exec(), so the click below can be made directly.
    dialog.show();
    QTest::mouseClick(dialog.fileButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(calls, 0);
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestAltDialogs)
#include "tst_altwindow_dialogs.moc"
