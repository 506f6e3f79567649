// Switches, choice and channel buttons, the combobox and the connect button.
#include <QAbstractItemView>
#include <QApplication>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>

#include "Combobox.h"
#include "GlobalConstants.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "RecordSink.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"

namespace {
// Two sheets that differ, so comparing styleSheet() with them tells which look a switch has. The
// text switch gets the same strings, since only the string is compared.
const QString ON = QStringLiteral("PushButtonSwitch { background: rgb(0, 200, 0); }");
const QString OFF = QStringLiteral("PushButtonSwitch { background: rgb(90, 90, 90); }");
}  // namespace

// Qt Test runs each private slot as a test, apart from initTestCase, cleanup and the _data slot,
// which it calls at their own times. Tests build their own controls, but they share the translator
// below and the UIGlobalConfig singleton, so what they change there has to be put back.
class TestWidgetsButtons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buttonsTakeNoFocus();
    void switchActions_data();
    void switchActions();
    void switchInit();
    void switchReadsNewValueInSignal();
    void switchTextStates();
    void switchTextFollowsLanguage();

    void chooseToggles();
    void channelLooksAndLock();

    void comboSilentAndUser();
    void comboOutOfRangeSilentSet();
    void comboArrowKeysMoveFocus();
    void comboInit();

    void connectClicks();
    void connectStatusAndLanguage();

private:
    // Loaded once and installed only by the tests that check English texts. As a member it
    // outlives every test that installs it.
    QTranslator english;
};

// Runs once before the tests. If the translation file can't be loaded, the failure here keeps the
// remaining tests from running.
void TestWidgetsButtons::initTestCase()
{
    loadStyleSheets();
    QVERIFY(english.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
}

// Runs after each test, also when a failed check has left the test early, so English can't leak
// into the next one. Removing a translator that isn't installed does no harm.
void TestWidgetsButtons::cleanup()
{
    QCoreApplication::removeTranslator(&english);
}

// Keyboard focus must pass over all of these button classes. The list holds base class pointers,
// so one loop can check the seven of them.
void TestWidgetsButtons::buttonsTakeNoFocus()
{
    PushButtonSwitch a;
    PushButtonSwitchText b;
    PushButtonChoose c;
    PushButtonChannel d;
    PushButtonConnect e;
    PushButtonSystem f;
    PushButtonTitle g;
    for (QWidget* w : QList<QWidget*>{&a, &b, &c, &d, &e, &f, &g})
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
}

// Each row gives the binding, the starting state, the actions, and then the expected signal count,
// state and value. Only clicks add to the signal count; values set from code are silent.
void TestWidgetsButtons::switchActions_data()
{
    QTest::addColumn<int>("onValue");
    QTest::addColumn<int>("offValue");
    QTest::addColumn<bool>("initial");
    QTest::addColumn<QStringList>("actions");  // "click" or "set N"
    QTest::addColumn<int>("announced");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("value");

    QTest::newRow("set 1 on an off switch") << 1 << 0 << false << QStringList{"set 1"} << 0 << true << 1;
    // Setting 1 turns the switch on without a signal; the click then turns it off and emits once,
    // which leaves the value 0.
    QTest::newRow("set 1, then click") << 1 << 0 << false << QStringList{"set 1", "click"} << 1 << false << 0;
    // 2 matches neither the on value 1 nor the off value 0, so the switch keeps its state.
    QTest::newRow("set 2 changes nothing") << 1 << 0 << true << QStringList{"set 2"} << 0 << true << 1;
    QTest::newRow("set 0 turns off") << 1 << 0 << true << QStringList{"set 0"} << 0 << false << 0;
    QTest::newRow("two clicks") << 1 << 0 << false << QStringList{"click", "click"} << 2 << false << 0;
    // The noise gate: on sends 0, off sends 1.
    QTest::newRow("noise gate set 1 is off") << 0 << 1 << true << QStringList{"set 1"} << 0 << false << 1;
    // Starts off, which is value 1 here; the click turns it on, so the value becomes 0.
    QTest::newRow("noise gate click") << 0 << 1 << false << QStringList{"click"} << 1 << true << 0;
    // Values outside a byte can never be matched by a device byte.
    QTest::newRow("value 256 never matched") << 256 << 0 << false << QStringList{"set 0", "set 255"} << 0
                                             << false << 0;
    // Both states share the value 5, so only the order of the comparison decides. The on value is
    // tried first, and the switch ends up on.
    QTest::newRow("on value checked first") << 5 << 5 << false << QStringList{"set 5"} << 0 << true << 5;
}

// Runs each row on a plain switch and on a text switch with the same binding, so the two classes
// are held to the same behaviour.
void TestWidgetsButtons::switchActions()
{
    QFETCH(int, onValue);
    QFETCH(int, offValue);
    QFETCH(bool, initial);
    QFETCH(QStringList, actions);
    QFETCH(int, announced);
    QFETCH(bool, on);
    QFETCH(int, value);

    // The third entry is the starting state as 1 or 0, whatever the on and off values are. With 0
    // for on and 1 for off, an initial true still means on.
    const SwitchBinding binding{onValue, offValue, std::uint8_t(initial ? 1 : 0), 45, DATA_TYPE_U8};
    PushButtonSwitch plain;
    PushButtonSwitch::initSwitch(&plain, QString(), 0, 0, 30, 20, ON, OFF, binding);
    PushButtonSwitchText text;
    PushButtonSwitchText::initSwitchText(&text, QStringLiteral("正相"), QStringLiteral("反相"), 0, 0, 30, 20, ON,
                                         OFF, binding);
    // The spies are attached after the setup, so they count only what the actions emit.
    QSignalSpy plainSpy(&plain, &PushButtonSwitch::evt_valueChanged);
    QSignalSpy textSpy(&text, &PushButtonSwitchText::evt_valueChanged);
    for (const QString& a : actions) {
        if (a == "click") {
            QTest::mouseClick(&plain, Qt::LeftButton);
            QTest::mouseClick(&text, Qt::LeftButton);
        } else {
            // Skips the four characters of "set " and reads the rest, so "set 255" gives 255. The
            // numbers used in the table all fit a byte, so the cast loses nothing.
            const auto v = static_cast<std::uint8_t>(a.mid(4).toInt());
            plain.setValue(v);
            text.setValue(v);
        }
    }
    QCOMPARE(plainSpy.count(), announced);
    QCOMPARE(plain.isOn(), on);
    // The value follows from the state: it is the on value while the switch is on and the off
    // value otherwise.
    QCOMPARE(plain.value(), value);
    QCOMPARE(plain.styleSheet(), on ? ON : OFF);
    QCOMPARE(textSpy.count(), announced);
    QCOMPARE(text.isTrue(), on);
    QCOMPARE(text.value(), value);
    QCOMPARE(text.styleSheet(), on ? ON : OFF);
    // The second text passed to initSwitchText belongs to the on state.
    QCOMPARE(text.text(), on ? QStringLiteral("反相") : QStringLiteral("正相"));
}

// The spy is attached before the setup here, so the empty count at the end proves that starting in
// the on state emits nothing.
void TestWidgetsButtons::switchInit()
{
    PushButtonSwitch s;
    QSignalSpy spy(&s, &PushButtonSwitch::evt_valueChanged);
    PushButtonSwitch::initSwitch(&s, QStringLiteral("M"), 3, 4, 40, 22, ON, OFF,
                                 SwitchBinding{1, 0, 1, 45, DATA_TYPE_U8});
    QCOMPARE(s.geometry(), QRect(3, 4, 40, 22));
    QCOMPARE(s.text(), QStringLiteral("M"));
    QVERIFY(s.isOn());
    QCOMPARE(s.styleSheet(), ON);
    QCOMPARE(s.address(), quint16(45));
    QCOMPARE(s.type(), quint32(DATA_TYPE_U8));
    QVERIFY(spy.isEmpty());
}

// The signal carries the news only after the state has changed: a slot that reads value() gets the
// new value. From off, two clicks must therefore be seen as 1 and then 0.
void TestWidgetsButtons::switchReadsNewValueInSignal()
{
    PushButtonSwitch s;
    PushButtonSwitch::initSwitch(&s, QString(), 0, 0, 30, 20, ON, OFF, SwitchBinding{1, 0, 0, 45, DATA_TYPE_U8});
    QList<int> seen;
    connect(&s, &PushButtonSwitch::evt_valueChanged, [&] { seen << s.value(); });
    QTest::mouseClick(&s, Qt::LeftButton);
    QTest::mouseClick(&s, Qt::LeftButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(seen, (QList<int>{1, 0}));
}

// Checks that the starting state picks both the text and the sheet, and that showing a state is
// separate from being in it.
void TestWidgetsButtons::switchTextStates()
{
    PushButtonSwitchText s;
    QSignalSpy spy(&s, &PushButtonSwitchText::evt_valueChanged);
    PushButtonSwitchText::initSwitchText(&s, QStringLiteral("参数延时"), QStringLiteral("图示延时"), 5, 6, 80, 24,
                                         ON, OFF, SwitchBinding{1, 0, 1, 0, DATA_TYPE_U8});
    // Starts true: the true text, not the false text init sets first.
    QCOMPARE(s.text(), QStringLiteral("图示延时"));
    QCOMPARE(s.styleSheet(), ON);
    QCOMPARE(s.geometry(), QRect(5, 6, 80, 24));
    QVERIFY(spy.isEmpty());
    s.showFalse();  // look only: the state stays
    QCOMPARE(s.text(), QStringLiteral("参数延时"));
    QVERIFY(s.isTrue());
    QCOMPARE(s.value(), 1);
}

// A switch looks up its translation when it shows a state, not when the language changes. The test
// follows one switch through installing and removing the translator.
void TestWidgetsButtons::switchTextFollowsLanguage()
{
    PushButtonSwitchText phase;
    PushButtonSwitchText::initSwitchText(&phase, QStringLiteral("正相"), QStringLiteral("反相"), 0, 0, 60, 24, ON,
                                         OFF, SwitchBinding{1, 0, 1, 46, DATA_TYPE_U8});
    QCoreApplication::installTranslator(&english);
    // The text changes the next time a state is shown.
    QCOMPARE(phase.text(), QStringLiteral("反相"));
    // Sets the value the switch already has. This must not be skipped as unchanged, because
    // showing the state again is what brings in the new language.
    phase.setValue(static_cast<std::uint8_t>(phase.value()));
    QCOMPARE(phase.text(), QStringLiteral("180°"));
    QTest::mouseClick(&phase, Qt::LeftButton);
    QCOMPARE(phase.text(), QStringLiteral("0°"));

    // A switch set up while the translator is installed shows English at once.
    PushButtonSwitchText mode;
    PushButtonSwitchText::initSwitchText(&mode, QStringLiteral("参数\n均衡"), QStringLiteral("图示\n均衡"), 0, 0, 60,
                                         40, ON, OFF, SwitchBinding{1, 0, 0, 0, DATA_TYPE_U8});
    QCOMPARE(mode.text(), QStringLiteral("PEQ"));

    QCoreApplication::removeTranslator(&english);
    // The switch was left off, so the first click turns it on and the second off again. It ends in
    // the state it had, now with the Chinese text.
    QTest::mouseClick(&phase, Qt::LeftButton);
    QTest::mouseClick(&phase, Qt::LeftButton);
    QCOMPARE(phase.text(), QStringLiteral("正相"));
}

// Covers the button inside a panel that allows one choice, and then on its own, where it simply
// toggles.
void TestWidgetsButtons::chooseToggles()
{
    const QString sel = QStringLiteral("PushButtonChoose { color: red; }");
    const QString norm = QStringLiteral("PushButtonChoose { color: gray; }");
    PushButtonChoose a, b;
    PushButtonChoose::initChoose(&a, QStringLiteral("12dB"), 1, 2, 50, 20, sel, norm, 1);
    PushButtonChoose::initChoose(&b, QStringLiteral("24dB"), 60, 2, 50, 20, sel, norm, 3);
    QCOMPARE(a.styleSheet(), norm);
    QVERIFY(!a.isSelected());
    QCOMPARE(b.id(), 3);

    // A one-of-several panel: deselect the old choice, select the clicked one.
    PushButtonChoose* chosen = &a;
    a.select();
    int clicks = 0;
    // The order matters when the chosen button is clicked again. The click has already toggled it
    // off, then deselect and select act on the same button, and it ends up selected. Selecting
    // first would leave it deselected.
    auto handler = [&](PushButtonChoose* clicked) {
        ++clicks;
        chosen->deselect();
        clicked->select();
        chosen = clicked;
    };
    connect(&a, &PushButtonChoose::evt_click, [&] { handler(&a); });
    connect(&b, &PushButtonChoose::evt_click, [&] { handler(&b); });
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(b.isSelected());
    QVERIFY(!a.isSelected());
    QCOMPARE(a.styleSheet(), norm);
    QCOMPARE(b.styleSheet(), sel);
    QTest::mouseClick(&b, Qt::LeftButton);  // the chosen one stays chosen
    QVERIFY(b.isSelected());
    QCOMPARE(clicks, 2);

    // On its own, a click on a selected button deselects it and still emits.
    PushButtonChoose lone;
    PushButtonChoose::initChoose(&lone, QString(), 0, 0, 10, 10, sel, norm, 7);
    lone.select();
    // Attached after the first select, so the count of 1 comes from the click alone and must still
    // be 1 after the silent calls below.
    QSignalSpy spy(&lone, &PushButtonChoose::evt_click);
    QTest::mouseClick(&lone, Qt::LeftButton);
    QVERIFY(!lone.isSelected());
    QCOMPARE(lone.styleSheet(), norm);
    QCOMPARE(spy.count(), 1);
    // select and deselect are silent.
    lone.select();
    lone.deselect();
    QCOMPARE(spy.count(), 1);
}

// The button only reports clicks; its look changes through the show calls, and a lock holds those
// back.
void TestWidgetsButtons::channelLooksAndLock()
{
    const QString on = QStringLiteral("PushButtonChannel { color: white; }");
    const QString off = QStringLiteral("PushButtonChannel { color: gray; }");
    const QString link = QStringLiteral("PushButtonChannel { color: orange; }");
    PushButtonChannel b;
    PushButtonChannel::initChannel(&b, QStringLiteral("CH3"), 2, 3, 60, 22, on, off, link, 3);
    QCOMPARE(b.styleSheet(), off);
    QCOMPARE(b.number(), 3);
    QCOMPARE(b.text(), QStringLiteral("CH3"));

    QSignalSpy spy(&b, &PushButtonChannel::evt_click);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(b.styleSheet(), off);  // a click never changes the look

    b.showChecked();
    QCOMPARE(b.styleSheet(), on);
    // While locked, both show calls below are ignored and the checked sheet stays. After unlock
    // the same showLinked call works again.
    b.lock();
    QVERIFY(b.isLocked());
    b.showLinked();
    b.showUnchecked();
    QCOMPARE(b.styleSheet(), on);
    b.unlock();
    b.showLinked();
    QCOMPARE(b.styleSheet(), link);
    QCOMPARE(b.look(), PushButtonChannel::LookLinked);
    b.showUnchecked();
    QCOMPARE(b.styleSheet(), off);
    // Still the one click from above: the show calls, lock and unlock emit nothing.
    QCOMPARE(spy.count(), 1);
}

// Separates changes made by code through the silent setter from those made by the user or by a
// plain setCurrentIndex. The count keeps growing through the test, so each expected number builds
// on the steps before it.
void TestWidgetsButtons::comboSilentAndUser()
{
    QWidget window;
    auto* combo = new Combobox(&window);
    Combobox::initCombobox(combo, QStringLiteral("unused"), 0, 0, 100, 24, styleCombox2,
                           {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    window.show();
    // The list and the arrow keys need keyboard focus, which a widget has only in an active
    // window, so the test waits for that.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(combo, &Combobox::evt_indexChanged);

    combo->setCurrentIndexSilent(2);
    QCOMPARE(combo->index(), 2);
    QVERIFY(spy.isEmpty());
    // Item 2 is already current, so no change follows that could use up the suppression. If it
    // stayed armed, it would swallow the user's choice below and the count there would be 0.
    combo->setCurrentIndexSilent(2);  // unchanged: leaves nothing armed
    QVERIFY(spy.isEmpty());

    // A user choice through the list is announced.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The list may take a moment to appear, so this polls until it is visible instead of checking
    // once.
    QTRY_VERIFY(view->isVisible());
    const QModelIndex item = view->model()->index(1, 0);
    view->setCurrentIndex(item);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(combo->index(), 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 1);

    // Up and Down change the item, announced.
    combo->setFocus();
    // The current item was 1, so Down moves to 2, and the signal carries that index.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 2);

    // A plain setCurrentIndex is announced; setEmitFlag eats the next one.
    combo->setCurrentIndex(0);
    QCOMPARE(spy.count(), 3);
    combo->setEmitFlag();
    // The step from 0 to 1 is suppressed and the count stays at 3. The flag is used up by that, so
    // the step from 1 to 2 is announced.
    combo->setCurrentIndex(1);
    QCOMPARE(spy.count(), 3);
    combo->setCurrentIndex(2);
    QCOMPARE(spy.count(), 4);
}

// An index past the end leaves no item current. The change from 0 to -1 is real and kept quiet,
// but the second call goes from -1 to -1 and must not leave the suppression armed for the next
// real change.
void TestWidgetsButtons::comboOutOfRangeSilentSet()
{
    Combobox combo;
    Combobox::initCombobox(&combo, QString(), 0, 0, 100, 24, QString(), {QStringLiteral("x"), QStringLiteral("y")});
    QSignalSpy spy(&combo, &Combobox::evt_indexChanged);
    combo.setCurrentIndexSilent(7);  // no such item: none is current
    QCOMPARE(combo.index(), -1);
    combo.setCurrentIndexSilent(9);  // still none: nothing armed
    QVERIFY(spy.isEmpty());
    combo.setCurrentIndex(1);  // the next real change is announced
    QCOMPARE(spy.count(), 1);

    // Refilled lists (the USB device list) start over.
    combo.clear();
    combo.addItems({QStringLiteral("USB1"), QStringLiteral("USB2"), QStringLiteral("USB3")});
    // Clearing the list and adding items moves the current index by itself, so the signals from
    // that are dropped before counting again.
    spy.clear();
    combo.setCurrentIndexSilent(2);
    QVERIFY(spy.isEmpty());
    combo.setCurrentIndex(0);
    QCOMPARE(spy.count(), 1);
}

// Left and Right move the focus between the registered widgets and must leave the chosen item
// alone, unlike Up and Down.
void TestWidgetsButtons::comboArrowKeysMoveFocus()
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* combo = new Combobox(&window);
    Combobox::initCombobox(combo, QString(), 0, 30, 100, 24, QString(), {QStringLiteral("a"), QStringLiteral("b")});
    auto* after = new QLineEdit(&window);
    after->move(0, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* ui = UIGlobalConfig::instance();
    // The order of the list is the order of travel, so Right from the combobox leads to after and
    // Left leads to before. The page is stored and loaded under the same number to make it the
    // current one.
    ui->addFocusParts({before, combo, after}, true);
    ui->storeFocusPage(700);
    ui->loadFocusPage(700);
    ui->setFocusPosition(combo);
    combo->setFocus();

    QSignalSpy spy(combo, &Combobox::evt_indexChanged);
    QTest::keyClick(combo, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), after);
    QCOMPARE(combo->index(), 0);
    combo->setFocus();
    // The Right key moved on to the next widget, so both the real focus and the recorded position
    // go back to the combobox. Otherwise Left would not start from the middle.
    ui->setFocusPosition(combo);
    QTest::keyClick(combo, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), before);
    QCOMPARE(combo->index(), 0);
    QVERIFY(spy.isEmpty());
}

// Setup adds its items behind existing ones: "first" stays at index 0 and "x" comes to 1.
void TestWidgetsButtons::comboInit()
{
    Combobox combo;
    combo.addItem(QStringLiteral("first"));
    Combobox::initCombobox(&combo, QStringLiteral("title"), 7, 8, 90, 26, styleCombox2,
                           {QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(combo.geometry(), QRect(7, 8, 90, 26));
    QCOMPARE(combo.count(), 3);  // appended after what was there
    QCOMPARE(combo.itemText(1), QStringLiteral("x"));
    QCOMPARE(combo.styleSheet(), styleCombox2);
    // The default delegate of a QComboBox is not a QStyledItemDelegate, so the cast succeeds only
    // if the setup installed one. The item rules of a style sheet depend on it.
    QVERIFY(qobject_cast<QStyledItemDelegate*>(combo.view()->itemDelegate()));
}

// Follows the button from disconnected to connecting and back, then from connected to
// disconnected, and checks the record that each click sends.
void TestWidgetsButtons::connectClicks()
{
    PushButtonConnect button;
    PushButtonConnect::initButton(&button, QStringLiteral("x"), 4, 5, 90, 30);
    QCOMPARE(button.geometry(), QRect(4, 5, 90, 30));
    button.initStatus();
    QCOMPARE(button.status(), int(CONNECT_STATUS_DISCONNECT));
    QCOMPARE(button.text(), QStringLiteral("未连接"));
    QCOMPARE(button.styleSheet(), stylePushButtonConnect_disconnect);

    RecordSink sink;
    // The receiver sees the state from before the click.
    QList<int> statusAtEmit;
    // The sink takes each record into a unique_ptr and frees it when the test ends. It has to be
    // the only receiver that does so, which is why the second connection below reads nothing but
    // the status.
    connect(&button, &PushButton::evt_systemFunc, &sink, &RecordSink::onSystem);
    connect(&button, &PushButton::evt_systemFunc, [&] { statusAtEmit << button.status(); });
    // The connect record carries this index in data_int. A value other than 0 sets it apart from
    // the disconnect record, which carries 0.
    UIGlobalConfig::instance()->setUsbIndex(2);

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.status(), int(CONNECT_STATUS_CONNECTING));
    QCOMPARE(button.text(), QStringLiteral("连接中"));
    // Connecting has a text of its own but shares the sheet of the disconnected state.
    QCOMPARE(button.styleSheet(), stylePushButtonConnect_disconnect);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(button.status(), int(CONNECT_STATUS_DISCONNECT));
    QCOMPARE(button.text(), QStringLiteral("未连接"));

    QCOMPARE(int(sink.systems.size()), 2);
    QCOMPARE(sink.systems[0]->funcId, int(FUNC_CONNECT));
    QCOMPARE(sink.systems[0]->data_int, 2);
    QCOMPARE(sink.systems[1]->funcId, int(FUNC_DISCONNECT));
    QCOMPARE(sink.systems[1]->data_int, 0);
    QCOMPARE(sink.isEmit, (std::vector<bool>{false, false}));
    // The signal goes out before the status changes, so the receiver sees disconnected on the
    // first click and connecting on the second.
    QCOMPARE(statusAtEmit, (QList<int>{CONNECT_STATUS_DISCONNECT, CONNECT_STATUS_CONNECTING}));

    // Connected, then a click disconnects.
    button.on_statusChanged(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(sink.systems.back()->funcId, int(FUNC_DISCONNECT));
    QCOMPARE(button.status(), int(CONNECT_STATUS_DISCONNECT));
    // The index lives in the shared singleton, so it is set back for the tests that follow.
    UIGlobalConfig::instance()->setUsbIndex(0);
}

// Drives the status from outside, without clicks, and checks the text in both languages.
void TestWidgetsButtons::connectStatusAndLanguage()
{
    PushButtonConnect button;
    button.initStatus();
    button.on_statusChanged(true);  // straight from disconnected
    QCOMPARE(button.status(), int(CONNECT_STATUS_CONNECT));
    QCOMPARE(button.text(), QStringLiteral("已连接"));
    QCOMPARE(button.styleSheet(), stylePushButtonConnect_connect);

    QCoreApplication::installTranslator(&english);
    // Looks up the text of the current status again. The call is needed after the translator is
    // installed or removed; the status and the sheet stay as they are.
    button.updateLanguageText();
    QCOMPARE(button.text(), QStringLiteral("Connected"));
    QCOMPARE(button.styleSheet(), stylePushButtonConnect_connect);  // look unchanged
    button.changeConnecting();
    QCOMPARE(button.text(), QStringLiteral("Connecting"));
    button.on_statusChanged(false);
    QCOMPARE(button.text(), QStringLiteral("Not connected"));
    QCoreApplication::removeTranslator(&english);
    button.updateLanguageText();
    QCOMPARE(button.text(), QStringLiteral("未连接"));

    // Without a receiver the click makes no record (nothing would free it).
    PushButtonConnect lone;
    lone.initStatus();
    // The status moves on to connecting even though nobody listens.
    QTest::mouseClick(&lone, Qt::LeftButton);
    QCOMPARE(lone.status(), int(CONNECT_STATUS_CONNECTING));
}

// Supplies main with an application object, which the widgets need, and runs the slots of the
// class.
QTEST_MAIN(TestWidgetsButtons)
#include "tst_widgets_buttons.moc"
