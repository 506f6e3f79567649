// The alternate title bar: route switch, bridge and preset-slot dialogs, the
// preset and file requests, the USB list, the threshold editor, the options.
#include <QMenu>
#include <QtTest>

#include "AltTestSupport.h"
#include "FileDialogs.h"
#include "GlobalConstants.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetTitle_2.h"

namespace {

// Searches all descendants, not just direct children. A missing name gives null after a warning,
// and the callers that chain a call onto the result would crash, so the warning is what names the
// culprit. T defaults to a button; other widgets need the type spelled out.
template <typename T = QAbstractButton>
T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(name);
    if (!w)
        qWarning() << "no child" << name;
    return w;
}

void clickIn(QDialog* dialog, const char* name)
{
    QAbstractButton* b = child(dialog, name);
    // QVERIFY2 returns from this helper alone: the failure is recorded, but the calling handler
    // carries on with its next line.
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A menu action of the title bar, by object name (the menus have no parent).
QAction* action(WidgetTitle_2* title, const QString& name)
{
    // Looks through the top-level entries and one level of submenus. "actionEnglish", for example,
    // is not among the six names that layout() expects at the top, so it is found in the inner
    // loop.
    for (QAction* a : title->optionsMenu()->actions()) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            for (QAction* sub : a->menu()->actions())
                if (sub->objectName() == name)
                    return sub;
    }
    // Aborts the run, so callers can chain ->trigger() without a null check.
    qFatal("no action %s", qPrintable(name));
}

}  // namespace

// Drives one shared title bar by mouse and menu and watches it from two sides: signal spies for
// what it tells the window, and the sink for the requests it would send. Qt Test runs the slots in
// the order declared, with init() and cleanup() around each data row. The sink and the bridge
// flags are reset there, while the threshold, language and connect status carry over from test to
// test. A handler for a modal dialog is set up before the click that opens the dialog, because the
// checks after that click expect the dialog to be over.
class TestAltTitle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layout();
    void routeSwitch();
    void bridgeDialog_data();
    void bridgeDialog();
    void presetSlots_data();
    void presetSlots();
    void presetDialogOpensWithSlotOne();
    void modeFilePaths_data();
    void modeFilePaths();
    void usbList();
    void noiseThreshold();
    void noiseValueWhileClosed();
    void factoryReset();
    void optionsAndTips();

private:
    // Owned by this class: made without a parent in initTestCase() and deleted in
    // cleanupTestCase().
    WidgetTitle_2* title = nullptr;
    RecordSink* sink = nullptr;
};

void TestAltTitle::initTestCase()
{
    loadStyleSheets();
    // Without a parent the bar is a window of its own.
    title = new WidgetTitle_2;
    sink = new RecordSink;
    attachSink(title, sink);
    // isVisible() is true only when the ancestors are shown too, so the tip checks in
    // optionsAndTips() depend on this.
    title->show();
}

void TestAltTitle::init()
{
    // The flags are global and outlive a dialog. Each row of bridgeDialog() clicks a switch once
    // and expects 1 afterwards, so each has to start from 0.
    for (int& f : bridgeFlags)
        f = 0;
    sink->clear();
}

void TestAltTitle::cleanup()
{
    // Drops the answer set by modeFilePaths(), so that a chosen path does not leak into the next
    // row.
    FileDialogs::setAnswerer({});
    sink->clear();
}

void TestAltTitle::cleanupTestCase()
{
    // The title bar goes first, so it cannot send to a sink that is already gone.
    delete title;
    delete sink;
}

void TestAltTitle::layout()
{
    QCOMPARE(title->size(), QSize(1200, 55));
    QCOMPARE(title->objectName(), QString("titleBar"));
    QCOMPARE(title->property("titleBar").toBool(), true);
    // The three buttons of the lower row are 49 wide: 1036 + 49 = 1085 with the next at 1088, 1088
    // + 49 = 1137 with the next at 1141. The last ends at 1190, 10 short of the bar's right edge.
    QCOMPARE(child(title, "buttonBridge")->geometry(), QRect(1036, 28, 49, 24));
    QCOMPARE(child(title, "buttonSave")->geometry(), QRect(1088, 28, 49, 24));
    QCOMPARE(child(title, "buttonCall")->geometry(), QRect(1141, 28, 49, 24));
    QCOMPARE(child(title, "buttonConnect")->geometry(), QRect(196, 25, 127, 26));
    // A combo box is no QAbstractButton, so the default type would not find it.
    QCOMPARE(child<QWidget>(title, "comboUsb")->geometry(), QRect(331, 25, 98, 26));
    QCOMPARE(child(title, "switchRoute")->geometry(), QRect(958, 1, 125, 24));
    QCOMPARE(child(title, "buttonOptions")->geometry(), QRect(957, 28, 75, 24));
    QCOMPARE(title->connectButton()->status(), int(CONNECT_STATUS_DISCONNECT));
    QStringList actions;
    for (QAction* a : title->optionsMenu()->actions())
        actions << a->objectName();
    // Names and order both count; entries of submenus are not in this list.
    QCOMPARE(actions, (QStringList{"actionLanguage", "actionFactoryReset", "actionNoise", "actionFirmwareVersion",
                                   "actionSoftwareVersion", "actionUpgrade"}));
}

void TestAltTitle::routeSwitch()
{
    QSignalSpy spy(title, &WidgetTitle_2::evt_routeSwitch);
    QTest::mouseClick(child(title, "switchRoute"), Qt::LeftButton);
    // The second click also puts the switch back to off for the tests that follow.
    QTest::mouseClick(child(title, "switchRoute"), Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    // Switching the route page is a matter of the view: no request goes out.
    QVERIFY(sink->requests.empty());
}

void TestAltTitle::bridgeDialog_data()
{
    QTest::addColumn<QString>("closeWith");
    QTest::addColumn<int>("emitted");
    // OK alone announces the change; the other two ways of closing stay silent.
    QTest::newRow("OK") << "buttonOk" << 1;
    QTest::newRow("Cancel") << "buttonCancel" << 0;
    QTest::newRow("close button") << "buttonClose" << 0;
}

void TestAltTitle::bridgeDialog()
{
    QFETCH(QString, closeWith);
    QFETCH(int, emitted);
    QSignalSpy spy(title, &WidgetTitle_2::evt_bridgeChanged);
    // The handler takes its own copy of the name and runs while the click below is still in
    // progress, so the counts checked after that click are final.
    whenModal([closeWith](QDialog* d) {
        QVERIFY(qobject_cast<DialogBridge*>(d));
        QCOMPARE(d->size(), QSize(613, 232));
        QCOMPARE(child(d, "buttonOk")->geometry(), QRect(200, 168, 62, 20));
        QCOMPARE(child(d, "buttonCancel")->geometry(), QRect(351, 168, 62, 20));
        clickIn(d, "switchBridge34");
        // The temporary byte array lives until the end of this statement, so the pointer holds for
        // the whole call.
        clickIn(d, closeWith.toLatin1().constData());
    }, 5000);
    QTest::mouseClick(child(title, "buttonBridge"), Qt::LeftButton);
    QCOMPARE(spy.count(), emitted);
    // Index 1 is the second pair, channels 3 and 4. The click on the switch alone sets it, even
    // when the dialog is then cancelled.
    QCOMPARE(bridgeFlags[1], 1);  // kept whichever way the dialog closed
    QVERIFY(sink->requests.empty());
}

void TestAltTitle::presetSlots_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("command");
    // The command is the slot number, with 0x80 added for a save: slot 3 gives 0x83 when saved and
    // 0x03 when called.
    QTest::newRow("save 3") << true << 3 << 0x83;
    QTest::newRow("save 6") << true << 6 << 0x86;
    QTest::newRow("call 3") << false << 3 << 0x03;
    QTest::newRow("call 1") << false << 1 << 0x01;
}

void TestAltTitle::presetSlots()
{
    QFETCH(bool, save);
    QFETCH(int, slot);
    QFETCH(int, command);
    QSignalSpy reset(title, &WidgetTitle_2::evt_resetUI);
    // -1 means no reset was seen. A 0 afterwards proves that the reset came before the first
    // request.
    int requestsAtReset = -1;
    // Runs inside the emission and so takes the number of requests at that very moment.
    connect(title, &WidgetTitle_2::evt_resetUI, this, [&] { requestsAtReset = int(sink->requests.size()); });
    whenModal([slot](QDialog* d) {
        QVERIFY(qobject_cast<DialogMode*>(d));
        clickIn(d, QString("buttonSlot%1").arg(slot).toLatin1().constData());
        QVERIFY(!d->isVisible());  // a choice closes the dialog
    }, 5000);
    QTest::mouseClick(child(title, save ? "buttonSave" : "buttonCall"), Qt::LeftButton);
    // The lambda refers to locals of this function and must be gone before it returns. The spy is
    // its own receiver and stays connected.
    disconnect(title, &WidgetTitle_2::evt_resetUI, this, nullptr);

    QCOMPARE(sink->requests.size(), size_t(1));
    const RequestData* r = sink->requests[0].get();
    QCOMPARE(r->id, int(System_Scene));
    QCOMPARE(r->dataType, int(DATA_TYPE_SCENE));
    // Four bytes, the first being the command: 0x83 0 0 0 for saving slot 3. The length is given
    // because a literal of zero bytes would otherwise end at once.
    QCOMPARE(sink->payload(0, 4), QByteArray::fromRawData("\0\0\0\0", 4).replace(0, 1, QByteArray(1, char(command))));
    // Saving leaves the view as it is, whereas a recall changes the device's values, so the view
    // is reset and read again.
    if (save) {
        QCOMPARE(reset.count(), 0);
        QVERIFY(sink->systems.empty());
    } else {
        // Reset of the view first, then the recall, then the read-all.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(requestsAtReset, 0);
        QCOMPARE(sink->systems.size(), size_t(1));
        QCOMPARE(sink->systems[0]->funcId, int(FUNC_READ_ALL_MODULES));
    }
}

void TestAltTitle::presetDialogOpensWithSlotOne()
{
    // The first round ends with slot 4 chosen; the second shows that this choice is not
    // remembered.
    for (int i = 0; i < 2; ++i) {
        whenModal([](QDialog* d) {
            auto* mode = qobject_cast<DialogMode*>(d);
            QVERIFY(mode);
            QCOMPARE(mode->selectedSlot()->id(), 1);
            clickIn(d, "buttonSlot4");
        }, 5000);
        QTest::mouseClick(child(title, "buttonSave"), Qt::LeftButton);
    }
}

void TestAltTitle::modeFilePaths_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("emitted");
    // An empty `emitted` stands for no signal at all. The save rows fix when the suffix is added:
    // "/tmp/a" gets it, "/tmp/a.DAT" gets it too, and a path with ".dat" in a folder name stays as
    // it is.
    QTest::newRow("save appends .dat") << true << "/tmp/a" << "/tmp/a.dat";
    QTest::newRow("save capitals") << true << "/tmp/a.DAT" << "/tmp/a.DAT.dat";
    QTest::newRow("save .dat in a folder") << true << "/tmp/x.dat/b" << "/tmp/x.dat/b";
    QTest::newRow("save cancelled") << true << "" << "";
    QTest::newRow("load") << false << "/tmp/c.sce" << "/tmp/c.sce";
    QTest::newRow("load cancelled") << false << "" << "";
}

void TestAltTitle::modeFilePaths()
{
    QFETCH(bool, save);
    QFETCH(QString, chosen);
    QFETCH(QString, emitted);
    // Stands in for the system's file dialog and ignores the mode and texts it is given. An empty
    // string plays the user's cancel.
    FileDialogs::setAnswerer([chosen](FileDialogs::Mode, const QString&, const QString&, const QString&) {
        return chosen;
    });
    QSignalSpy saved(title, &WidgetTitle_2::evt_saveModeFile);
    QSignalSpy loaded(title, &WidgetTitle_2::evt_loadModeFile);
    whenModal([](QDialog* d) { clickIn(d, "buttonFile"); }, 5000);
    QTest::mouseClick(child(title, save ? "buttonSave" : "buttonCall"), Qt::LeftButton);
    QSignalSpy& spy = save ? saved : loaded;
    // The signal of the other direction must stay silent in each row.
    QCOMPARE((save ? loaded : saved).count(), 0);
    if (emitted.isEmpty()) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), emitted);
    }
    QVERIFY(sink->requests.empty());
}

void TestAltTitle::usbList()
{
    title->setUsbDeviceCount(3);
    Combobox* list = title->usbList();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QString("USB1"));
    QCOMPARE(list->itemText(2), QString("USB3"));
    QCOMPARE(list->currentIndex(), 0);
    // Choosing an entry passes its zero-based index on to the global configuration: "USB3" is 2.
    list->setCurrentIndex(2);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 2);
    title->setUsbDeviceCount(0);
    QCOMPARE(list->count(), 0);
    title->setUsbDeviceCount(1);
    // The index was 2 before the list was emptied; a refilled list starts again at its first
    // entry.
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);

    title->setConnectEnabled(false);
    QVERIFY(!title->connectButton()->isEnabled());
    title->setConnectEnabled(true);
    title->setConnectStatus(true);
    QCOMPARE(title->connectButton()->status(), int(CONNECT_STATUS_CONNECT));
    // Back to disconnected, so that later tests do not inherit the status.
    title->setConnectStatus(false);
}

void TestAltTitle::noiseThreshold()
{
    title->on_action_11SetUIValue(-75.0f);  // below the range: kept at -60
    QCOMPARE(title->noiseThreshold(), -60.0f);
    // The value kept while no editor was open fills the field first, then Get and Set are tried in
    // one and the same dialog.
    whenModal([this](QDialog* d) {
        LineEditNum* field = title->noiseField();
        QVERIFY(field);
        QCOMPARE(field->geometry(), QRect(32, 70, 101, 26));
        QCOMPARE(field->value(), -60.0f);
        // Typed, then Get: the device's answer replaces what was typed. The
        // dialog is made active first, or the field never gets the keys.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d, 5000));
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        // Selecting everything first makes the typed text replace the old value.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-12"));
        QCOMPARE(field->text(), QStringLiteral("-12"));
        clickIn(d, "buttonGet");
        // The sink only records the read, so the test plays the device's answer itself.
        title->on_action_11SetUIValue(-35.27f);  // the device's answer while open
        QCOMPARE(field->value(), -35.27f);
        // The field keeps -35.27 but shows one decimal. What Set then writes is the shown -35.3,
        // as the last check proves.
        QCOMPARE(field->text(), QStringLiteral("-35.3"));
        clickIn(d, "buttonSet");
    }, 5000);
    action(title, "actionNoise")->trigger();
    // There is a field only while an editor is open.
    QVERIFY(!title->noiseField());
    QCOMPARE(sink->requests.size(), size_t(2));
    QCOMPARE(sink->requests[0]->id, int(System_Noise));
    // Get is a read without payload; Set is a write that carries one float.
    QCOMPARE(int(sink->requests[0]->cmd), int(CMD_READ));
    QCOMPARE(sink->requests[0]->dataType, int(DATA_TYPE_NONE));
    QCOMPARE(sink->requests[1]->id, int(System_Noise));
    QCOMPARE(int(sink->requests[1]->cmd), int(CMD_WRITE));
    QCOMPARE(sink->requests[1]->dataType, int(DATA_TYPE_FLOAT));
    QCOMPARE(floatAt(sink->requests[1].get()), -35.3f);
}

void TestAltTitle::noiseValueWhileClosed()
{
    // No editor: the value is only kept, and shown by the next editor.
    title->on_action_11SetUIValue(-42.0f);
    // A value that is no number is dropped, and the -42 from the line before stays.
    title->on_action_11SetUIValue(std::numeric_limits<float>::quiet_NaN());
    QCOMPARE(title->noiseThreshold(), -42.0f);
    whenModal([this](QDialog*) { QCOMPARE(title->noiseField()->value(), -42.0f); }, 5000);
    action(title, "actionNoise")->trigger();
    QVERIFY(sink->requests.empty());
}

void TestAltTitle::factoryReset()
{
    QSignalSpy reset(title, &WidgetTitle_2::evt_resetUI);
    whenModal([](QDialog* d) {
        // The button is found by its Chinese caption. optionsAndTips() changes the language, but
        // it is declared after this test and ends in Chinese.
        for (PushButtonSystem* b : d->findChildren<PushButtonSystem*>())
            if (b->text() == QString::fromUtf8("取消"))
                QTest::mouseClick(b, Qt::LeftButton);
    }, 5000);
    action(title, "actionFactoryReset")->trigger();
    QVERIFY(sink->requests.empty());
    // Cancelling neither sends anything nor touches the view.
    QCOMPARE(reset.count(), 0);

    whenModal([](QDialog* d) {
        for (PushButtonSystem* b : d->findChildren<PushButtonSystem*>())
            if (b->text() == QString::fromUtf8("确认"))
                QTest::mouseClick(b, Qt::LeftButton);
    }, 5000);
    action(title, "actionFactoryReset")->trigger();
    QCOMPARE(sink->ids(), QVector<int>{System_Factory_Reset});
    QCOMPARE(int(sink->requests[0]->data[0]), 0xCC);
    QCOMPARE(sink->systems.size(), size_t(1));
    QCOMPARE(sink->systems[0]->funcId, int(FUNC_READ_ALL_MODULES));
    // Once confirmed, the view is reset and all modules are read again, as after a recalled
    // preset.
    QCOMPARE(reset.count(), 1);
}

void TestAltTitle::optionsAndTips()
{
    title->setOptionsEnabled(false);
    QVERIFY(!title->optionsButton()->isEnabled());
    title->setOptionsEnabled(true);
    QVERIFY(title->optionsButton()->isEnabled());

    title->showTips(0, "off");
    QVERIFY(title->tipsLabel()->isVisible());
    QCOMPARE(title->tipsLabel()->text(), QString("off"));
    title->showTips(50, "on");
    // A tip with a time of 50 has to vanish by itself; the macro keeps the event loop running
    // while it polls.
    QTRY_VERIFY_WITH_TIMEOUT(!title->tipsLabel()->isVisible(), 5000);
    title->setDspSwitch(1);
    QCOMPARE(int(title->dspSwitchValue()), 1);

    title->setFirmwareVersion("R950-A-VT40B");
    whenModal([](QDialog* d) {
        QStringList texts;
        for (Label* l : d->findChildren<Label*>())
            texts << l->text();
        // The version may stand in any label of the dialog, so all the texts are collected first.
        QVERIFY(texts.contains("R950-A-VT40B"));
    }, 5000);
    action(title, "actionFirmwareVersion")->trigger();

    // The firmware upgrade dialog comes up and closes without a request.
    whenModal([](QDialog* d) { QCOMPARE(d->objectName(), QString("dialogUpgrade")); }, 5000);
    action(title, "actionUpgrade")->trigger();
    QVERIFY(sink->requests.empty());

    QSignalSpy language(title, &WidgetTitle_2::evt_languageChanged);
    action(title, "actionEnglish")->trigger();
    // The menu choice is announced by the signal, to which only the spy listens here, so the test
    // makes the text change itself.
    title->updateLanguageText(LANGUAGE_ENGLISH);
    QCOMPARE(title->optionsButton()->text(), QString(" Options"));
    // Also puts the bar back into the language it started with.
    action(title, "actionChinese")->trigger();
    title->updateLanguageText(LANGUAGE_CHINESE);
    QCOMPARE(title->optionsButton()->text(), QString::fromUtf8(" 选项"));
    QCOMPARE(language.count(), 2);
    QCOMPARE(language.at(0).at(0).toInt(), int(LANGUAGE_ENGLISH));
}

// The class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestAltTitle)
#include "tst_altwindow_title.moc"
