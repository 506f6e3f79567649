// Slider, numeric field and slider group: user actions and device values
// against the values announced and the text shown.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <limits>

#include "EditEndingPress.h"
#include "LineEdit.h"
#include "RecordSink.h"
#include "Slider.h"
#include "UIGlobalConfig.h"
#include "UserInput.h"
#include "WidgetSliderGroup.h"

// Drives Slider, LineEditNum and WidgetSliderGroup through public calls and synthetic Qt events,
// then compares what their signals carried, their stored values and their text with expected
// results. A test takes a ControlConfig from descriptor(), adjusts it, passes it to the widget's
// static init function and acts on the widget while QSignalSpy objects record. The spy is normally
// created after init, because init itself announces the starting value. Slots ending in _data fill
// the rows that the slot of the same name fetches. Slider positions are in hundredths, so -12.5 is
// -1250, while the field works in plain values. Tests that depend on keyboard focus first need a
// shown and active window. The metatype declaration lets a ControlConfig be a column of such a
// row.
Q_DECLARE_METATYPE(ControlConfig)

namespace {

// The float argument of every emission a spy recorded.
QList<float> floats(const QSignalSpy& spy)
{
    // Emission order is kept, so comparing the result with an expected list checks the number and
    // the sequence of announcements as well as their values.
    QList<float> out;
    // One entry of the spy is the argument list of one emission; at(0) needs a signal with at
    // least one argument that converts to float.
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toFloat();
    return out;
}

// Fields not assigned here, such as the limits, offset, scale, marker settings and the texts for
// minimum and maximum, keep the defaults of ControlConfig. Tests that need them set them on the
// returned copy before init.
ControlConfig descriptor(float min, float max, float value, float step, int decimals = 1,
                         const QString& unit = QStringLiteral("dB"))
{
    ControlConfig c;
    c.unit = unit;
    c.min = min;
    c.max = max;
    c.value = value;
    c.step = step;
    c.decimals = decimals;
    // sliderInit, groupLayout and groupWriteRecord check the address or the type and overwrite
    // both after this call.
    c.address = 47;
    c.dataType = DATA_TYPE_FLOAT;
    return c;
}

// A shown window with a -60 to 0 dB field at -20 and a plain field to give
// the keyboard to.
struct FieldWindow {
    // Must stay the first member: the initializers below pass its address as parent, and members
    // are initialized in declaration order. Being the parent, it also deletes the two children
    // when the struct goes away.
    QWidget window;
    LineEditNum* field = new LineEditNum(&window);
    QLineEdit* other = new QLineEdit(&window);

    // The field starts at -20 and so shows "-20.0dB", the text it returns to when typed text is
    // refused. The second widget sits at y 30, below the 20 pixel high field.
    FieldWindow()
    {
        LineEditNum::initLineEditNum(field, 0, 0, 80, 20, QString(), descriptor(-60, 0, -20, 0.1f));
        other->move(0, 30);
    }
    // Returns the outcome instead of checking it, since QVERIFY expands to a plain return and
    // cannot be used in a function returning bool. Callers wrap the call in QVERIFY and stop there
    // if the window does not become active.
    bool activate()
    {
        window.show();
        // Focus-in and focus-out events reach a widget only while its window is active; without
        // activation setFocus() would merely note which child is to have the focus later.
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

// Delivers one vertical wheel event synchronously, so its effect can be checked on the next line.
// A delta of 120 is one notch of an ordinary wheel, positive meaning away from the user.
void sendWheel(QWidget* w, int delta)
{
    const QPoint pos(w->width() / 2, w->height() / 2);
    // The pixel delta is left empty and the angle delta carries the movement, as with a plain
    // mouse wheel. The position is given both in widget and in global coordinates.
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Runs one step of a scripted slider action.
void sliderAction(Slider* s, const QString& op)
{
    // An action is a name followed by its arguments, separated by single spaces, for example
    // "limit 20 80". An unknown name ends in QFAIL, which returns from this helper only: the test
    // is marked as failed, but the caller's loop goes on to its next action.
    const QStringList p = op.split(QLatin1Char(' '));
    const QString& name = p[0];
    // value() yields an empty string for a missing argument, which converts to 0. The "key" and
    // "drag" branches index p[1] directly and therefore need their argument to be present.
    auto num = [&p](int i) { return p.value(i).toFloat(); };
    if (name == "up")
        s->stepUp();
    else if (name == "down")
        s->stepDown();
    else if (name == "wheelUp")
        sendWheel(s, 120);
    else if (name == "wheelDown")
        sendWheel(s, -120);
    else if (name == "wheelZero")
        sendWheel(s, 0);
    else if (name == "key") {
        // Built once, on the first "key" action. A name that is not in the map would give a zero
        // key code, so new key names have to be added here before a row uses them.
        static const QMap<QString, Qt::Key> keys{{"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                 {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                                 {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                                                 {"PgUp", Qt::Key_PageUp},   {"PgDn", Qt::Key_PageDown}};
        QTest::keyClick(s, keys.value(p[1]));
    } else if (name == "drag") {
        // Same sequence as a user's drag: press, move, release. With tracking on, which is Qt's
        // default, the move already changes the value, so the release adds no second change. The
        // argument is a raw position, so "drag 350" means 3.5.
        s->setSliderDown(true);
        s->setSliderPosition(p[1].toInt());
        s->setSliderDown(false);
    } else if (name == "update")
        s->on_updateUi(num(1));
    else if (name == "display")
        s->setDisplayValue(num(1));
    else if (name == "limitMin")
        s->setLimitMin(num(1));
    else if (name == "limitMax")
        s->setLimitMax(num(1));
    else if (name == "limit")
        s->setLimit(num(1), num(2));
    else
        QFAIL(qPrintable("unknown action " + op));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// just before the test it belongs to instead of running it as a test. The class has no data
// members; tests build their own widgets, so what they can share is process-wide state such as
// UIGlobalConfig and EditEndingPress.
class TestWidgetsValues : public QObject {
    Q_OBJECT

private slots:
    void sliderInit();
    void sliderActions_data();
    void sliderActions();
    void sliderSilentSetThenUserDrag();
    void sliderWheelNeverScrollsParent();
    void sliderPressAnnouncesActivation();
    void sliderStyles();
    void sliderMarker();
    void sliderHostileDeviceValues();
    void groupIgnoresNonFiniteDeviceValues_data();
    void groupIgnoresNonFiniteDeviceValues();
    void groupStepsBackIntoRange_data();
    void groupStepsBackIntoRange();

    void fieldFormat_data();
    void fieldFormat();
    void fieldCommit_data();
    void fieldCommit();
    void fieldStepsAndLimits();
    void fieldFocusPassingThrough();
    void fieldPressOutside_data();
    void fieldPressOutside();
    void fieldPressEndingEdit_data();
    void fieldPressEndingEdit();
    void fieldDeviceValueWhileTyping_data();
    void fieldDeviceValueWhileTyping();
    void fieldFocusAndArrowKeys();
    void fieldWheelReachesParent();
    void fieldStoresWithoutReshowing();

    void groupLayout();
    void groupDragAndField();
    void groupSilentAndLimit();
    void groupPressSliderThenKey();
    void groupWriteRecord_data();
    void groupWriteRecord();
};

// Checks what initSlider() derives from the descriptor: geometry, raw range, steps, value, address
// and type.
void TestWidgetsValues::sliderInit()
{
    Slider s;
    QCOMPARE(s.orientation(), Qt::Vertical);
    // Created before initSlider(), unlike in the other slider tests, because the announcement made
    // during init is itself under test here.
    QSignalSpy spy(&s, &Slider::evt_valueChanged);
    ControlConfig c = descriptor(-60, 12, -12.5f, 0.5f);
    c.address = 123;
    c.dataType = DATA_TYPE_U8;
    Slider::initSlider(&s, 5, 6, 30, 200, QStringLiteral("Slider{}"), c, QStringLiteral("Slider{margin:1px}"));
    QCOMPARE(s.geometry(), QRect(5, 6, 30, 200));
    // Bounds are stored in hundredths: -60 becomes -6000 and 12 becomes 1200.
    QCOMPARE(s.minimum(), -6000);
    QCOMPARE(s.maximum(), 1200);
    QCOMPARE(s.singleStep(), 12);  // trunc(max), not the step
    QCOMPARE(s.pageStep(), 10);
    QCOMPARE(s.rawValue(), -1250);
    // value() converts the raw position back: -1250 / 100 = -12.5.
    QCOMPARE(s.value(), -12.5f);
    QCOMPARE(s.address(), quint16(123));
    QCOMPARE(s.type(), quint32(DATA_TYPE_U8));
    // setValueRange announces the initial value once.
    QCOMPARE(floats(spy), QList<float>{-12.5f});
    // Without a limit the limit range is the range itself.
    QVERIFY(!s.limitOn());
    // The slider reports its limits in raw hundredths, as floats. LineEditNum::limitMinimum()
    // reports plain values instead, see fieldStepsAndLimits.
    QCOMPARE(s.limitMinimum(), -6000.0f);
    QCOMPARE(s.limitMaximum(), 1200.0f);
}

void TestWidgetsValues::sliderActions_data()
{
    // The first five columns set up the slider, "actions" is the script for sliderAction(),
    // "emitted" lists what is announced after init, and "raw" is the final position in hundredths.
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("step");
    QTest::addColumn<bool>("limitOn");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<float>>("emitted");
    QTest::addColumn<int>("raw");

    // -20 is raw -2000 and the step 0.1 is 10, so one step up ends at -1990 and announces -19.9.
    QTest::newRow("step up from -20") << -60.f << 12.f << -20.f << 0.1f << false << QStringList{"up"}
                                      << QList<float>{-19.9f} << -1990;
    QTest::newRow("step down from -20") << -60.f << 12.f << -20.f << 0.1f << false << QStringList{"down"}
                                        << QList<float>{-20.1f} << -2010;
    // The position cannot change, yet a step at the end of the range still announces the value it
    // is held at.
    QTest::newRow("up at max announces max") << -60.f << 12.f << 12.f << 0.1f << false << QStringList{"up"}
                                             << QList<float>{12.f} << 1200;
    // Two steps at the minimum give two announcements of -60: a repeated value is not filtered out
    // for steps.
    QTest::newRow("down at min announces min") << -60.f << 12.f << -60.f << 0.5f << false
                                               << QStringList{"down", "down"} << QList<float>{-60.f, -60.f}
                                               << -6000;
    // Up and Down use the step of the descriptor, 0.5 here, or 50 raw. They do not use the single
    // step that Left and Right use.
    QTest::newRow("keys Up and Down step") << -60.f << 12.f << 0.f << 0.5f << false
                                           << QStringList{"key Up", "key Up", "key Down"}
                                           << QList<float>{0.5f, 1.f, 0.5f} << 50;
    // Wheel notches take the same step as the Up and Down keys: 0 to -0.5, to -1, and back to
    // -0.5.
    QTest::newRow("wheel steps") << -60.f << 12.f << 0.f << 0.5f << false
                                 << QStringList{"wheelDown", "wheelDown", "wheelUp"}
                                 << QList<float>{-0.5f, -1.f, -0.5f} << -50;
    // An event with zero vertical delta must not count as a notch in either direction; otherwise
    // it would announce a step.
    QTest::newRow("wheel without delta does nothing") << -60.f << 12.f << 0.f << 0.5f << false
                                                      << QStringList{"wheelZero"} << QList<float>{} << 0;
    // Single step is trunc(max) hundredths: 12 -> 0.12 per Right.
    QTest::newRow("Right moves by trunc(max)") << -60.f << 12.f << 0.f << 0.5f << false
                                               << QStringList{"key Right", "key Right"}
                                               << QList<float>{0.12f, 0.24f} << 24;
    // trunc(0) makes the single step 0, so Right and Left leave the slider at -10 without
    // announcing anything. Up still works, since it adds the descriptor's step: -1000 + 10 = -990.
    QTest::newRow("max 0: Left and Right do not move") << -60.f << 0.f << -10.f << 0.1f << false
                                                       << QStringList{"key Right", "key Left", "key Up"}
                                                       << QList<float>{-9.9f} << -990;
    // Four drags but three announcements: the second "drag 250" finds the slider already at 250.
    // Drags, unlike steps, announce changes only.
    QTest::newRow("drag announces each new position")
        << 0.f << 10.f << 0.f << 0.1f << false << QStringList{"drag 100", "drag 250", "drag 250", "drag 350"}
        << QList<float>{1.f, 2.5f, 3.5f} << 350;
    QTest::newRow("End and Home") << 0.f << 10.f << 5.f << 0.1f << false << QStringList{"key End", "key Home"}
                                  << QList<float>{10.f, 0.f} << 0;
    // on_updateUi() moves the slider without announcing it. The second, identical call checks that
    // a value already held is silent too.
    QTest::newRow("device value is silent") << -60.f << 12.f << 0.f << 0.1f << false
                                            << QStringList{"update -12.5", "update -12.5"} << QList<float>{}
                                            << -1250;
    // With the descriptor's default offset and scale, the display value is the value itself, so
    // -3.25 ends at raw -325.
    QTest::newRow("display value in range is silent") << -60.f << 12.f << 0.f << 0.1f << false
                                                      << QStringList{"display -3.25"} << QList<float>{} << -325;
    // setDisplayValue() drops an out-of-range value as a whole rather than clamping it: the slider
    // stays at 1, raw 100. on_updateUi() treats such values differently, see
    // sliderHostileDeviceValues.
    QTest::newRow("display value out of range refused") << -60.f << 12.f << 1.f << 0.1f << false
                                                        << QStringList{"display 13", "display -61"}
                                                        << QList<float>{} << 100;
    // The limit of 10 pushes the value from 5 to 10 and announces it. Relaxing the limit to 8 does
    // not bring 5 back, so there is no second announcement.
    QTest::newRow("raising the lower limit moves once") << 0.f << 100.f << 5.f << 1.f << false
                                                        << QStringList{"limitMin 10", "limitMin 8"}
                                                        << QList<float>{10.f} << 1000;
    // Mirror case: 50 is pulled down to 40, and widening the limit to 45 leaves it there.
    QTest::newRow("lowering the upper limit moves once") << 0.f << 100.f << 50.f << 1.f << false
                                                         << QStringList{"limitMax 40", "limitMax 45"}
                                                         << QList<float>{40.f} << 4000;
    // 5 lies below the new limits 20 to 80, so it is moved to the nearer one, 20, and announced
    // once.
    QTest::newRow("setLimit above") << 0.f << 100.f << 5.f << 1.f << false << QStringList{"limit 20 80"}
                                    << QList<float>{20.f} << 2000;
    // 95 lies above the limits and goes to 80.
    QTest::newRow("setLimit below") << 0.f << 100.f << 95.f << 1.f << false << QStringList{"limit 20 80"}
                                    << QList<float>{80.f} << 8000;
    // Limit range 20..80 inside 0..100 (limitOn).
    QTest::newRow("limited: drag above") << 0.f << 100.f << 50.f << 1.f << true << QStringList{"drag 9000"}
                                         << QList<float>{80.f} << 8000;
    // Raw 1000 is 10, inside the range but below the limit of 20, so the drag ends at 2000.
    QTest::newRow("limited: drag below") << 0.f << 100.f << 50.f << 1.f << true << QStringList{"drag 1000"}
                                         << QList<float>{20.f} << 2000;
    // Home and End stop at the limits, not at the ends 0 and 100 of the range.
    QTest::newRow("limited: Home and End") << 0.f << 100.f << 50.f << 1.f << true
                                           << QStringList{"key Home", "key End"} << QList<float>{20.f, 80.f}
                                           << 8000;
    // Holds for limits as it does for the range: both steps are announced although the slider
    // stays at 80.
    QTest::newRow("limited: step up at the limit") << 0.f << 100.f << 80.f << 1.f << true
                                                   << QStringList{"up", "up"} << QList<float>{80.f, 80.f}
                                                   << 8000;
    // 20.5 - 1 = 19.5 would pass the lower limit; the step is cut short at 20 instead of being
    // refused.
    QTest::newRow("limited: step down past the limit") << 0.f << 100.f << 20.5f << 1.f << true
                                                       << QStringList{"down"} << QList<float>{20.f} << 2000;
    // A page is 10 raw, so 7995 + 10 = 8005 is held at 8000 and announced. The second PgUp changes
    // nothing and is silent, unlike stepUp() at the same place.
    QTest::newRow("limited: pages stay inside")
        << 0.f << 100.f << 79.95f << 1.f << true << QStringList{"key PgUp", "key PgUp"} << QList<float>{80.f}
        << 8000;
}

// Runs the script of one row, then checks the announcements and the final state separately: a
// slider that moved silently, or announced without moving, fails one of the two.
void TestWidgetsValues::sliderActions()
{
    QFETCH(float, min);
    QFETCH(float, max);
    QFETCH(float, value);
    QFETCH(float, step);
    QFETCH(bool, limitOn);
    QFETCH(QStringList, actions);
    QFETCH(QList<float>, emitted);
    QFETCH(int, raw);

    Slider s;
    s.setOrientation(Qt::Horizontal);
    ControlConfig c = descriptor(min, max, value, step);
    c.limitOn = limitOn;
    // Set in every row, but effective only where limitOn is true. The rows with limitOn rely on
    // exactly these two numbers.
    c.limitMin = 20;
    c.limitMax = 80;
    Slider::initSlider(&s, 0, 0, 200, 24, QString(), c, QString());
    // Created after init, so the starting value does not appear in the expected lists.
    QSignalSpy spy(&s, &Slider::evt_valueChanged);
    for (const QString& action : actions)
        sliderAction(&s, action);
    QCOMPARE(floats(spy), emitted);
    QCOMPARE(s.rawValue(), raw);
    QCOMPARE(s.value(), raw / 100.0f);
}

// Guards against a one-shot "ignore the next change" mark. A silent set that changes nothing would
// leave such a mark set, and it would then swallow the user's next real change.
void TestWidgetsValues::sliderSilentSetThenUserDrag()
{
    Slider s;
    Slider::initSlider(&s, 0, 0, 30, 200, QString(), descriptor(-60, 12, 0, 0.1f), QString());
    QSignalSpy spy(&s, &Slider::evt_valueChanged);
    s.on_updateUi(-12.5f);
    s.setDisplayValue(-12.5f);  // the value already shown
    s.on_updateUi(-12.5f);
    QVERIFY(spy.isEmpty());
    // The next user change is announced: no suppression was left behind.
    sliderAction(&s, "drag -1200");
    // From -12.5 the drag goes to raw -1200, which is a change and must be announced.
    QCOMPARE(floats(spy), QList<float>{-12.f});
    sliderAction(&s, "key Up");
    // The spy has not been cleared, so the list holds the drag and the key step: -12 + 0.1 =
    // -11.9.
    QCOMPARE(floats(spy), (QList<float>{-12.f, -11.9f}));
}

// Qt hands a wheel event that a widget does not accept to its parent, and a scroll area would then
// scroll under the user's pointer while the slider moves.
void TestWidgetsValues::sliderWheelNeverScrollsParent()
{
    QScrollArea area;
    auto* content = new QWidget;
    // Far taller than the 300 pixel high area, so there is room to scroll; with content that fits,
    // the final check would pass whatever the slider did.
    content->resize(200, 3000);
    auto* s = new Slider(content);
    Slider::initSlider(s, 10, 10, 30, 200, QString(), descriptor(-60, 12, 0, 0.5f), QString());
    // The area takes ownership of the content widget here, and the content already owns the
    // slider, so both are deleted with the area.
    area.setWidget(content);
    area.resize(250, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.verticalScrollBar()->setValue(0);
    QSignalSpy spy(s, &Slider::evt_valueChanged);
    // A notch down is the direction in which the area could scroll from its top position, so a
    // wheel event passed on would show as a scroll bar value above 0.
    sendWheel(s, -120);
    QCOMPARE(floats(spy), QList<float>{-0.5f});
    QCOMPARE(area.verticalScrollBar()->value(), 0);
}

// evt_itemActivate reports that the user has taken hold of the slider; evt_valueChanged reports
// the value. Both are recorded, since one click causes both.
void TestWidgetsValues::sliderPressAnnouncesActivation()
{
    Slider s;
    s.setOrientation(Qt::Horizontal);
    Slider::initSlider(&s, 0, 0, 200, 24, QString(), descriptor(0, 100, 50, 1), QString());
    // Shown, because the click is aimed at a pixel and where the handle lies depends on the final
    // size and style.
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QSignalSpy activate(&s, &Slider::evt_itemActivate);
    QSignalSpy values(&s, &Slider::evt_valueChanged);
    // A click far from the handle pages; either way the user has acted.
    QTest::mouseClick(&s, Qt::LeftButton, Qt::NoModifier, QPoint(195, 12));
    QVERIFY(activate.count() >= 1);
    // 5000 is the starting value 50. A lower bound is enough: how far a click on the track moves
    // the slider is up to the style.
    QVERIFY(s.rawValue() > 5000);
    // However far the click moved the slider, it makes a single announcement.
    QCOMPARE(values.count(), 1);
    // Pressing without a mouse event must announce the activation as well. The matching release
    // below keeps the slider from staying in its pressed state.
    s.setSliderDown(true);
    QVERIFY(activate.count() >= 2);
    s.setSliderDown(false);
}

// The normal style sheet is the fourth text of the init call and the active one comes last;
// setActive() switches between the two.
void TestWidgetsValues::sliderStyles()
{
    QWidget window;
    auto* s = new Slider(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 220);
    const QString normal = QStringLiteral("Slider { background: rgb(1,2,3); }");
    const QString active = QStringLiteral("Slider { background: rgb(4,5,6); }");
    Slider::initSlider(s, 0, 0, 30, 200, normal, descriptor(0, 10, 0, 1), active);
    QCOMPARE(s->styleSheet(), normal);
    s->setActive(true);
    QCOMPARE(s->styleSheet(), active);
    s->setActive(false);
    QCOMPARE(s->styleSheet(), normal);

    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Order matters: the slider needs the focus first, so that giving it to the other widget later
    // sends the slider a focus-out event while its active look is on.
    s->setFocus();
    s->setActive(true);
    other->setFocus();
    QCOMPARE(s->styleSheet(), normal);  // focus out shows the normal look
}

// markerLine() returns false when no bar is to be drawn; otherwise it fills in the line, the clip
// rectangle and the pen width. The same three variables serve several sliders, so they mean
// something only after a call that returned true.
void TestWidgetsValues::sliderMarker()
{
    // Horizontal, 0..10 at 5: H 32 gives k 1.
    Slider h;
    h.setOrientation(Qt::Horizontal);
    ControlConfig c = descriptor(0, 10, 5, 1);
    c.markerOn = 1;
    c.markerColor = QColor(10, 200, 30);
    Slider::initSlider(&h, 0, 0, 156, 32, QString(), c, QString());
    // The span comes from the bounds as whole numbers: (10 - 0) * 100 = 1000. The last slider with
    // a marker below shows what that does to fractional bounds.
    QCOMPARE(h.markerSpan(), 1000.0f);
    QLineF line;
    QRect clip;
    int pen = 0;
    QVERIFY(h.markerLine(&line, &clip, &pen));
    QCOMPARE(clip, QRect(17, 11, 1000, 10));
    QCOMPARE(pen, 3);
    // The value 5 is half of 0 to 10, so the right end lies at 126 * 0.5 + 3 = 66, while the left
    // end stays at 14.
    QCOMPARE(line, QLineF(14, 15, 126 * 0.5 + 3, 15));
    // grab() runs the painting code although the slider has not been shown.
    QVERIFY(!h.grab().isNull());

    // Vertical, -10..10 at 0: v = 0 - (-1000) = 1000 of 2000; H 260 gives k 2.
    Slider v;
    c = descriptor(-10, 10, 0, 1);
    c.markerOn = 1;
    c.markerColor = Qt::red;
    Slider::initSlider(&v, 0, 0, 40, 260, QString(), c, QString());
    QVERIFY(v.markerLine(&line, &clip, &pen));
    QCOMPARE(clip, QRect(15, 36, 10, 194));
    // Twice the 3 of the first slider, as k is 2 here.
    QCOMPARE(pen, 6);
    // The bar grows upwards from y 224. At the middle of the range its top is 220 * 0.5 + 68 =
    // 178, and smaller y values mean a longer bar.
    QCOMPARE(line, QLineF(20, 224, 20, 220 * 0.5 + 68));
    // The device value must move the bar as well, and it may do so without a user action.
    v.on_updateUi(10);  // full scale: y = 68
    QVERIFY(v.markerLine(&line, &clip, &pen));
    QCOMPARE(line, QLineF(20, 224, 20, 68));
    v.on_updateUi(-10);  // empty: y = 288 is not above the bottom, no bar
    QVERIFY(!v.markerLine(&line, &clip, &pen));

    // Limits that truncate to the same whole number: no scale, no bar, no
    // division by zero while painting.
    Slider z;
    z.setOrientation(Qt::Horizontal);
    // 0.2 and 0.7 both become 0 as whole numbers, although the range itself is not empty.
    c = descriptor(0.2f, 0.7f, 0.5f, 0.1f);
    c.markerOn = 1;
    c.markerColor = Qt::blue;
    Slider::initSlider(&z, 0, 0, 156, 32, QString(), c, QString());
    QCOMPARE(z.markerSpan(), 0.0f);
    QVERIFY(!z.markerLine(&line, &clip, &pen));
    QVERIFY(!z.grab().isNull());

    // No marker unless the descriptor asks for one.
    Slider plain;
    // Same range and size as the vertical slider above, so the missing marker settings alone
    // account for the refusal.
    Slider::initSlider(&plain, 0, 0, 40, 260, QString(), descriptor(-10, 10, 0, 1), QString());
    QVERIFY(!plain.markerLine(&line, &clip, &pen));
}

// Separates the two values a slider holds: rawValue(), which keeps what the device sent as far as
// an int can hold it, and the QAbstractSlider position, which stays inside the range and is what
// the handle shows.
void TestWidgetsValues::sliderHostileDeviceValues()
{
    Slider s;
    ControlConfig c = descriptor(-60, 12, 0, 0.1f);
    c.markerOn = 1;
    c.markerColor = Qt::green;
    Slider::initSlider(&s, 0, 0, 30, 200, QString(), c, QString());
    QSignalSpy spy(&s, &Slider::evt_valueChanged);
    // A finite value beyond the range is kept and shown at the end of the
    // scale; the next user step starts from the nearest limit.
    s.on_updateUi(1e30f);
    // 1e30 times 100 is far beyond an int, and converting it directly would be undefined in C++;
    // the raw value saturates at the largest int instead.
    QCOMPARE(s.rawValue(), std::numeric_limits<int>::max());
    // The call is qualified because Slider::value() hides the base class function and returns the
    // value as a float.
    QCOMPARE(s.QAbstractSlider::value(), 1200);
    QVERIFY(!s.grab().isNull());
    // Starts from the upper end, not from the stored raw value: 1200 - 10 = 1190. Stepping from
    // the largest int would take the user an endless number of steps to get back.
    s.stepDown();
    QCOMPARE(s.rawValue(), 1190);
    s.on_updateUi(-1e30f);
    QCOMPARE(s.QAbstractSlider::value(), -6000);
    // From the lower end: -6000 + 10 = -5990.
    s.stepUp();
    QCOMPARE(s.rawValue(), -5990);
    s.on_updateUi(-1e30f);
    s.stepDown();  // held at the minimum
    QCOMPARE(s.rawValue(), -6000);
    QVERIFY(!s.grab().isNull());
    // Three steps, three announcements; the three device values before them add none. The last one
    // is -60 because a step held at the minimum is announced too.
    QCOMPARE(floats(spy), (QList<float>{11.9f, -59.9f, -60.f}));
}

// NaN and infinities from the device change nothing anywhere in a group: the
// slider stays at -12 and the field keeps its text.
void TestWidgetsValues::groupIgnoresNonFiniteDeviceValues_data()
{
    // NaN compares false with every bound, so a plain range check can let it slip through, while
    // the infinities do compare as beyond the range. That makes them separate cases.
    QTest::addColumn<float>("value");
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("+inf") << std::numeric_limits<float>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<float>::infinity();
}

void TestWidgetsValues::groupIgnoresNonFiniteDeviceValues()
{
    QFETCH(float, value);
    WidgetSliderGroup group;
    WidgetSliderGroup::initSliderGroup(&group, QStringLiteral("Gain"), 0, 0, 140, 45, QString(), QString(),
                                       descriptor(-60, 12, 0, 0.5f), QString());
    // Moves the group away from its starting value 0 first, so that "nothing changed" can be told
    // apart from a reset to the start.
    group.on_curveChanged(-12);
    QCOMPARE(group.slider()->rawValue(), -1200);
    QCOMPARE(group.field()->text(), QStringLiteral("-12.0dB"));
    QSignalSpy spy(&group, &WidgetSliderGroup::evt_valueChanged);

    // Four ways in: both entry points of the group, then the slots of the slider and the field
    // directly, so that a check made in the group alone would not be enough.
    group.on_curveChanged(value);
    group.setDisplayValue(value);
    group.slider()->on_updateUi(value);
    group.field()->on_updateUi(value);
    QCOMPARE(group.slider()->rawValue(), -1200);
    // The raw value and the handle position are stored separately, so both are checked.
    QCOMPARE(group.slider()->QAbstractSlider::value(), -1200);
    QCOMPARE(group.field()->text(), QStringLiteral("-12.0dB"));
    QCOMPARE(group.field()->value(), -12.f);
    // Ignoring a value also means not announcing the old one again.
    QVERIFY(spy.isEmpty());

    // The next step starts from -12.
    group.slider()->stepUp();
    // -12 + 0.5 = -11.5. A NaN stored anywhere would have turned this sum into NaN as well.
    QCOMPARE(floats(spy), QList<float>{-11.5f});
}

// A device value beyond the range: whatever the user does next, no value
// outside the range is announced, and no write record wraps.
void TestWidgetsValues::groupStepsBackIntoRange_data()
{
    // Expected is the range end nearest to the device value, moved by one step of 0.5 if the step
    // leads inwards: 12 - 0.5 = 11.5 and -60 + 0.5 = -59.5. A step outwards announces the end
    // itself.
    QTest::addColumn<float>("device");
    QTest::addColumn<QString>("step");
    QTest::addColumn<float>("announced");
    QTest::newRow("far above, slider down") << 1e30f << "slider down" << 11.5f;
    QTest::newRow("far above, slider up") << 1e30f << "slider up" << 12.f;
    // 50 is outside the range but still fits an int as raw 5000, unlike 1e30, so this row covers
    // the case without saturation.
    QTest::newRow("above, slider down") << 50.f << "slider down" << 11.5f;
    QTest::newRow("far below, slider up") << -1e30f << "slider up" << -59.5f;
    // The field takes its own path: it clamps a device value when storing it, and the step starts
    // from there. The group must announce the same number either way.
    QTest::newRow("far above, field down") << 1e30f << "field down" << 11.5f;
    QTest::newRow("far below, field up") << -1e30f << "field up" << -59.5f;
}

void TestWidgetsValues::groupStepsBackIntoRange()
{
    QFETCH(float, device);
    QFETCH(QString, step);
    QFETCH(float, announced);
    WidgetSliderGroup group;
    WidgetSliderGroup::initSliderGroup(&group, QStringLiteral("Gain"), 0, 0, 140, 45, QString(), QString(),
                                       descriptor(-60, 12, 0, 0.5f), QString());
    QSignalSpy spy(&group, &WidgetSliderGroup::evt_valueChanged);
    group.on_curveChanged(device);
    // Clamping or saturating a device value is not a user action and must stay silent.
    QVERIFY(spy.isEmpty());
    // The last branch takes any other text, so a misspelt step name in a row would run as "field
    // up".
    if (step == "slider down")
        group.slider()->stepDown();
    else if (step == "slider up")
        group.slider()->stepUp();
    else if (step == "field down")
        group.field()->stepDown();
    else
        group.field()->stepUp();
    // Slider and field mirror each other inside the group; one step must nevertheless leave the
    // group as one announcement, not two.
    QCOMPARE(floats(spy), QList<float>{announced});
}

void TestWidgetsValues::fieldFormat_data()
{
    QTest::addColumn<ControlConfig>("config");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    // "stored" is separate from "text" because rounding applies to the display only, whereas
    // clamping changes the value that is kept.
    QTest::addColumn<float>("stored");

    ControlConfig db = descriptor(-60, 0, 0, 0.1f);
    QTest::newRow("negative one decimal") << db << -12.5f << "-12.5dB" << -12.5f;
    // The text rounds to -12.5, while value() still returns -12.46.
    QTest::newRow("rounded to decimals") << db << -12.46f << "-12.5dB" << -12.46f;
    // Clamped before it is stored, so value() is 0 and not 5.
    QTest::newRow("clamped to max") << db << 5.f << "0.0dB" << 0.f;
    QTest::newRow("clamped to min") << db << -99.f << "-60.0dB" << -60.f;

    ControlConfig ms = descriptor(0, 20, 0, 0.023f, 3, QStringLiteral("ms"));
    QTest::newRow("three decimals") << ms << 0.02f << "0.020ms" << 0.02f;

    ControlConfig hz = descriptor(20, 20000, 1000, 1, 1, QStringLiteral("Hz"));
    hz.noDecimalsAbove10000 = 1;
    QTest::newRow("below 10000 keeps decimals") << hz << 9999.9f << "9999.9Hz" << 9999.9f;
    // The threshold includes 10000 itself: 9999.9 keeps its decimal, 10000 loses it.
    QTest::newRow("10000 without decimals") << hz << 10000.f << "10000Hz" << 10000.f;
    QTest::newRow("12500 without decimals") << hz << 12500.f << "12500Hz" << 12500.f;
    ControlConfig hzPlain = hz;
    hzPlain.noDecimalsAbove10000 = 0;
    // Same value as the row before, with the flag as the only difference.
    QTest::newRow("flag off keeps decimals") << hzPlain << 12500.f << "12500.0Hz" << 12500.f;

    ControlConfig lpf = descriptor(20, 20000, 20000, 1, 0, QStringLiteral("Hz"));
    lpf.maxText = QStringLiteral("OFF");
    QTest::newRow("text at max") << lpf << 20000.f << "OFF" << 20000.f;
    // The text is chosen after clamping: 30000 becomes 20000, which equals the maximum and so
    // shows as "OFF".
    QTest::newRow("above max shows text") << lpf << 30000.f << "OFF" << 20000.f;
    QTest::newRow("below max shows number") << lpf << 19999.f << "19999Hz" << 19999.f;
    // maxText alone is set, so the minimum keeps its number; the next group of rows checks the
    // reverse.
    QTest::newRow("min without text") << lpf << 20.f << "20Hz" << 20.f;

    ControlConfig hpf = descriptor(20, 20000, 20, 1, 0, QStringLiteral("Hz"));
    hpf.minText = QStringLiteral("OFF");
    QTest::newRow("text at min") << hpf << 20.f << "OFF" << 20.f;
    QTest::newRow("max without text") << hpf << 20000.f << "20000Hz" << 20000.f;

    ControlConfig limited = descriptor(0, 100, 50, 1, 0, QString());
    limited.limitOn = 1;
    limited.limitMin = 20;
    limited.limitMax = 80;
    limited.maxText = QStringLiteral("MAX");
    // 95 is held at the limit of 80. That is not the maximum of 100, so "MAX" does not appear.
    QTest::newRow("limit range clamps") << limited << 95.f << "80" << 80.f;
    QTest::newRow("texts compare with the bounds") << limited << 10.f << "20" << 20.f;

    ControlConfig offset = descriptor(0, 10, 0, 1, 2, QStringLiteral("x"));
    offset.offset = 100;
    // The offset of 100 concerns display values only. A device value of 2.5 shows as "2.50x", and
    // the display value 2.5 * scale + 100 has to lead back to the same text.
    QTest::newRow("device value shows the value, not the display value") << offset << 2.5f << "2.50x" << 2.5f;
}

// Feeds the same value in as a device value and then as a display value; both must give the same
// text without an announcement.
void TestWidgetsValues::fieldFormat()
{
    QFETCH(ControlConfig, config);
    QFETCH(float, value);
    QFETCH(QString, text);
    QFETCH(float, stored);

    LineEditNum field;
    LineEditNum::initLineEditNum(&field, 0, 0, 60, 20, QString(), config);
    QSignalSpy spy(&field, &LineEdit::evt_valueChanged);
    field.on_updateUi(value);
    QCOMPARE(field.text(), text);
    QCOMPARE(field.value(), stored);
    QVERIFY(spy.isEmpty());

    // setDisplayValue goes the other way through offset and scale.
    field.setDisplayValue(value * config.scale + config.offset);
    QCOMPARE(field.text(), text);
    QVERIFY(spy.isEmpty());
}

void TestWidgetsValues::fieldCommit_data()
{
    // "shown" is what the field displays after the commit, which differs from "typed" whenever the
    // text is reformatted, clamped or refused.
    QTest::addColumn<ControlConfig>("config");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");  // false: leave the field instead
    QTest::addColumn<QList<float>>("emitted");
    QTest::addColumn<QString>("shown");

    // Starts at -20, so a refused entry shows "-20.0dB" again.
    ControlConfig db = descriptor(-60, 0, -20, 0.1f);
    QTest::newRow("number with unit") << db << "-12.5dB" << true << QList<float>{-12.5f} << "-12.5dB";
    // The full -7.25 is announced; only the display is cut to one decimal.
    QTest::newRow("white space around") << db << "  -7.25  " << true << QList<float>{-7.25f} << "-7.3dB";
    QTest::newRow("exponent") << db << "-1.5e1" << true << QList<float>{-15.f} << "-15.0dB";
    QTest::newRow("leading plus") << db << "+0" << true << QList<float>{0.f} << "0.0dB";
    QTest::newRow("0, Enter") << db << "0" << true << QList<float>{0.f} << "0.0dB";
    QTest::newRow("0, leaving") << db << "0" << false << QList<float>{0.f} << "0.0dB";
    // -1e39 does not fit a float, whose largest magnitude is about 3.4e38. It still counts as a
    // number and is clamped to -60 instead of being refused.
    QTest::newRow("beyond a float is held to the range") << db << "-1e39" << true << QList<float>{-60.f}
                                                         << "-60.0dB";
    // 1e400 does not even fit a double, so a conversion reports overflow. That must not be
    // confused with text that is no number.
    QTest::newRow("beyond a double is held to the range") << db << "1e400" << false << QList<float>{0.f}
                                                          << "0.0dB";
    QTest::newRow("below min is clamped") << db << "-100" << true << QList<float>{-60.f} << "-60.0dB";
    // Enter announces even an unchanged value, since the user has confirmed it. Leaving the field
    // announces changes only, as the next row shows.
    QTest::newRow("same value, Enter emits") << db << "-20" << true << QList<float>{-20.f} << "-20.0dB";
    QTest::newRow("same value, leaving emits nothing") << db << "-20.0dB" << false << QList<float>{}
                                                       << "-20.0dB";
    QTest::newRow("new value, leaving emits") << db << "-3" << false << QList<float>{-3.f} << "-3.0dB";

    // Text that is not a number: the field shows its value again and emits
    // nothing, on Enter and on leaving alike.
    const char* const notNumbers[] = {"", "abc", "-", ".", "1e", "  ", "dB", "-1,5", "1.2.3", "12abc",
                                      "0x10", "nan", "-inf"};
    // Every text is tried with Enter and with leaving. The list includes a decimal comma, a
    // hexadecimal number, "nan" and "-inf": the last three are spellings that C's strtod accepts,
    // but here they are plain text.
    for (const char* typed : notNumbers)
        for (bool enter : {true, false})
            QTest::addRow("not a number \"%s\", %s", typed, enter ? "Enter" : "leaving")
                << db << QString::fromLatin1(typed) << enter << QList<float>{} << "-20.0dB";

    ControlConfig top = descriptor(-12, 12, 12, 0.5f);
    // The result equals the value already held, yet it is announced, because 999 differed from 12
    // before it was clamped. Compare the row in fieldDeviceValueWhileTyping where the held value
    // itself is typed and leaving stays silent.
    QTest::newRow("999 at max 12, leaving emits 12") << top << "999" << false << QList<float>{12.f} << "12.0dB";

    ControlConfig lpf = descriptor(20, 20000, 20000, 1, 0, QStringLiteral("Hz"));
    lpf.maxText = QStringLiteral("OFF");
    // The text at the maximum can be typed as input and means that maximum, 20000.
    QTest::newRow("OFF kept, Enter") << lpf << "OFF" << true << QList<float>{20000.f} << "OFF";
    QTest::newRow("OFF untouched, leaving emits nothing") << lpf << "OFF" << false << QList<float>{} << "OFF";
    // "off" is neither a number nor the exact text, so it is refused and the field returns to its
    // value, which shows as "OFF".
    QTest::newRow("OFF is case-sensitive") << lpf << "off" << true << QList<float>{} << "OFF";
    QTest::newRow("garbled at OFF, leaving") << lpf << "OF" << false << QList<float>{} << "OFF";
    QTest::newRow("number above max shows OFF") << lpf << "25000Hz" << true << QList<float>{20000.f} << "OFF";

    ControlConfig hpf = descriptor(20, 20000, 100, 1, 0, QStringLiteral("Hz"));
    hpf.minText = QStringLiteral("OFF");
    // From 100 the typed text leads to the minimum, 20. That is a change, so it is announced on
    // leaving too.
    QTest::newRow("min text typed") << hpf << "OFF" << false << QList<float>{20.f} << "OFF";

    ControlConfig limitedLpf = lpf;
    limitedLpf.limitOn = 1;
    limitedLpf.limitMin = 20;
    limitedLpf.limitMax = 5000;
    limitedLpf.value = 1000;
    // "OFF" stands for the maximum of 20000, which the limit then reduces to 5000. As 5000 is not
    // the maximum, the field shows the number and not the text.
    QTest::newRow("max text inside a limit") << limitedLpf << "OFF" << true << QList<float>{5000.f} << "5000Hz";

    ControlConfig hz = descriptor(20, 20000, 1000, 1, 1, QStringLiteral("Hz"));
    hz.noDecimalsAbove10000 = 1;
    QTest::newRow("9999.9 Hz") << hz << "9999.9" << true << QList<float>{9999.9f} << "9999.9Hz";
    QTest::newRow("10000 Hz") << hz << "10000Hz" << true << QList<float>{10000.f} << "10000Hz";
}

// Commits one typed text, by Enter or by moving the focus to a second widget, and checks what is
// announced, what is shown and that the edit is reported as ended.
void TestWidgetsValues::fieldCommit()
{
    QFETCH(ControlConfig, config);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QList<float>, emitted);
    QFETCH(QString, shown);

    QWidget window;
    auto* field = new LineEditNum(&window);
    LineEditNum::initLineEditNum(field, 0, 0, 80, 20, QString(), config);
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Done before the spies exist, so the activation that comes with gaining the focus is not
    // recorded and the count below covers the end of the edit alone.
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);

    QSignalSpy values(field, &LineEdit::evt_valueChanged);
    QSignalSpy activate(field, &LineEditNum::evt_itemActivate);
    // Replaces the text without key events; the field still commits it on Enter and on leaving as
    // if it had been typed.
    field->setText(typed);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
    else
        other->setFocus();
    QCOMPARE(floats(values), emitted);
    QCOMPARE(field->text(), shown);
    // Enter and leaving both report the end of the edit exactly once, with false, whether or not
    // the text was accepted.
    QCOMPARE(activate.count(), 1);
    QCOMPARE(activate.at(0).at(0).toBool(), false);
}

// Runs on a field that is not shown: steps and limits work without focus or a window.
void TestWidgetsValues::fieldStepsAndLimits()
{
    LineEditNum field;
    LineEditNum::initLineEditNum(&field, 0, 0, 60, 20, QString(), descriptor(-12, 12, 11.9f, 0.1f));
    QSignalSpy spy(&field, &LineEdit::evt_valueChanged);
    // 11.9 + 0.1 reaches the maximum of 12; the second step is held there and announced again, as
    // with the slider.
    field.stepUp();
    field.stepUp();  // at the maximum: announced again
    QCOMPARE(floats(spy), (QList<float>{12.f, 12.f}));
    QCOMPARE(field.text(), QStringLiteral("12.0dB"));
    spy.clear();
    field.stepDown();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(field.text(), QStringLiteral("11.9dB"));

    spy.clear();
    field.on_updateUi(5);
    // 5 is raised to 10. Relaxing the limit to 8 afterwards moves nothing, hence a single
    // announcement.
    field.setLimitMin(10);  // above the value: moved and announced once
    field.setLimitMin(8);
    QCOMPARE(floats(spy), QList<float>{10.f});
    spy.clear();
    // The value is still 10 from the lower limit, so it is above 7 and goes down to it.
    field.setLimitMax(7);
    QCOMPARE(floats(spy), QList<float>{7.f});
    spy.clear();
    // Silent, and accepted although the limits are above it: limitOn is not set, so a device value
    // is held to the range -12 to 12 only.
    field.on_updateUi(0);
    field.setLimit(-5, 5);
    QVERIFY(spy.isEmpty());
    // 0 is inside -5 to 5, which left it alone, but below 2, so it is moved and announced here.
    field.setLimit(2, 6);
    QCOMPARE(floats(spy), QList<float>{2.f});
    // Without limitOn the bounds still clamp, not the limits.
    QCOMPARE(field.limitMinimum(), 2.f);
    // Below the lower limit of 2 but inside the range, so it is stored as it is. setLimit() moves
    // the value at the moment of the call; it does not restrict later device values.
    field.on_updateUi(-11);
    QCOMPARE(field.value(), -11.f);
}

// Focus that passes through a field commits nothing; what was typed is
// committed on leaving, and on Enter.
void TestWidgetsValues::fieldFocusPassingThrough()
{
    FieldWindow w;
    QVERIFY(w.activate());
    LineEditNum* field = w.field;
    QLineEdit* other = w.other;

    // Puts the focus elsewhere before the spies are created, so that the field's next focus-in is
    // a real event and the first one recorded.
    other->setFocus();
    QSignalSpy values(field, &LineEdit::evt_valueChanged);
    QSignalSpy activate(field, &LineEditNum::evt_itemActivate);
    // Focus given (as a slider press gives it) and taken away untyped: nothing.
    field->setFocus(Qt::OtherFocusReason);
    other->setFocus();
    QVERIFY(values.isEmpty());
    // One report for gaining the focus, true, and one for losing it, false, although no value was
    // committed.
    QCOMPARE(activate.count(), 2);
    QCOMPARE(activate.at(0).at(0).toBool(), true);
    QCOMPARE(activate.at(1).at(0).toBool(), false);
    QCOMPARE(field->value(), -20.f);

    // Typed after such a focus-in: leaving the field commits the text.
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QStringLiteral("-5"));
    other->setFocus();
    QCOMPARE(floats(values), QList<float>{-5.f});
    QCOMPARE(field->text(), QStringLiteral("-5.0dB"));

    // Enter commits as well.
    field->setFocus(Qt::OtherFocusReason);
    field->setText(QStringLiteral("-7"));
    QTest::keyClick(field, Qt::Key_Return);
    // The spy still holds the -5 committed by leaving, so the list shows one announcement per
    // commit and none extra.
    QCOMPARE(floats(values), (QList<float>{-5.f, -7.f}));
}

// A press outside a field holding typed text ends the edit as leaving the
// field does, also on a button that takes no focus or on the bare window.
void TestWidgetsValues::fieldPressOutside_data()
{
    QTest::addColumn<QString>("typed");    // empty: nothing typed
    QTest::addColumn<QString>("target");   // "button", "window", "field"
    QTest::addColumn<bool>("enabled");     // commit on a press outside
    QTest::addColumn<QList<float>>("sent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("focused");     // the field keeps the focus

    const QList<float> none;
    // The button does not accept focus, so an ordinary focus change cannot end this edit; the
    // press outside has to do it, and the field gives up the focus.
    QTest::newRow("number, button") << "-5" << "button" << true << QList<float>{-5.f} << "-5.0dB" << false;
    QTest::newRow("number, window") << "-5" << "window" << true << QList<float>{-5.f} << "-5.0dB" << false;
    QTest::newRow("garbled, button") << "abc" << "button" << true << none << "-20.0dB" << false;
    // An empty but non-null text: the test clears the field and types nothing, which is refused
    // like any other text that is not a number.
    QTest::newRow("empty, window") << "" << "window" << true << none << "-20.0dB" << false;
    // A null string makes the test skip the typing altogether. With nothing typed there is no edit
    // to end, so the field keeps the focus.
    QTest::newRow("untyped, button") << QString() << "button" << true << none << "-20.0dB" << true;
    // A press inside the field belongs to the editing: the text stays as typed, without unit, and
    // nothing is announced.
    QTest::newRow("number, the field itself") << "-5" << "field" << true << none << "-5" << true;
    // With the option off, the press on the button leaves the edit open, which shows that the
    // option is what commits in the first row.
    QTest::newRow("number, turned off") << "-5" << "button" << false << none << "-5" << true;
}

void TestWidgetsValues::fieldPressOutside()
{
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QFETCH(bool, enabled);
    QFETCH(QList<float>, sent);
    QFETCH(QString, shown);
    QFETCH(bool, focused);

    QWidget window;
    window.resize(200, 100);
    auto* field = new LineEditNum(&window);
    LineEditNum::initLineEditNum(field, 0, 0, 80, 20, QString(), descriptor(-60, 0, -20, 0.1f));
    field->setCommitOnPressOutside(enabled);
    auto* button = new QPushButton(QStringLiteral("x"), &window);
    // Essential to the test: a button that takes the focus would end the edit by focus loss and
    // hide whether the press itself is noticed.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(0, 40, 60, 20);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy values(field, &LineEdit::evt_valueChanged);
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->hasFocus());
    // isNull(), not isEmpty(), so that the row with "" still goes through the clearing below.
    if (!typed.isNull()) {
        // Select all and delete, so that the typed text replaces the whole content including the
        // unit, through real key events.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
    }
    if (target == QLatin1String("button"))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (target == QLatin1String("window"))
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 80));
    else
        QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(floats(values), sent);
    QCOMPARE(field->text(), shown);
    QCOMPARE(field->hasFocus(), focused);
}

// A press that ends an edit by committing the typed text is spent on that
// when the commit has moved the control it lands on: the slider neither
// pages nor announces anything more, however long the press is held. A press
// on a control the commit left alone acts as usual, and so does the next
// press on the moved one.
void TestWidgetsValues::fieldPressEndingEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target");  // "own", "own, no focus" (the press reaches it unfocused), "other"
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QList<float>>("own");    // what the edited group announces
    QTest::addColumn<float>("ownSlider");     // and where its slider ends
    QTest::addColumn<QList<float>>("other");  // what the other group announces

    const QList<float> none;
    // A hold of 900 ms is longer than the 500 ms QAbstractSlider waits by default before it
    // repeats an action, so a press that started paging would show as extra announcements.
    for (int hold : {0, 900}) {
        const char* how = hold ? "held" : "click";
        for (const char* target : {"own", "own, no focus"}) {
            // The commit takes the slider from -10 to -40, away from under the pressed point. The
            // announcement of -40 must be the only one.
            QTest::addRow("typed far, %s slider, %s", target, how)
                << "-40" << target << hold << QList<float>{-40.f} << -40.f << none;
            // -10 is the value already held: the commit moves nothing and announces nothing, and
            // the press finds the handle where it was.
            QTest::addRow("typed value held, %s slider, %s", target, how)
                << "-10" << target << hold << none << -10.f << none;
        }
        // The edited group commits -40 while the press lands on the other group's slider, which
        // the commit does not move and which announces nothing.
        QTest::addRow("typed far, other slider, %s", how)
            << "-40" << "other" << hold << QList<float>{-40.f} << -40.f << none;
    }
}

// Two equal groups, one edited and one beside it. A press on either slider ends the edit, and
// separate spies show which group announced something because of it.
void TestWidgetsValues::fieldPressEndingEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QFETCH(int, holdMs);
    QFETCH(QList<float>, own);
    QFETCH(float, ownSlider);
    QFETCH(QList<float>, other);

    QWidget window;
    window.resize(160, 120);
    auto* edited = new WidgetSliderGroup(&window);
    WidgetSliderGroup::initSliderGroup(edited, QStringLiteral("A"), 0, 0, 140, 45, QString(), QString(),
                                       descriptor(-60, 0, -10, 0.1f), QString());
    auto* neighbour = new WidgetSliderGroup(&window);
    WidgetSliderGroup::initSliderGroup(neighbour, QStringLiteral("B"), 0, 60, 140, 45, QString(), QString(),
                                       descriptor(-60, 0, -10, 0.1f), QString());
    // Without a focus policy the slider does not pull the focus away from the field before the
    // press arrives, so the press reaches it while the edit is still open.
    if (target == QLatin1String("own, no focus"))
        edited->slider()->setFocusPolicy(Qt::NoFocus);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy ownSpy(edited, &WidgetSliderGroup::evt_valueChanged);
    QSignalSpy otherSpy(neighbour, &WidgetSliderGroup::evt_valueChanged);
    QTest::mouseClick(edited->field(), Qt::LeftButton);
    QVERIFY(edited->field()->hasFocus());
    retype(edited->field(), typed);
    QSlider* pressed = target == QLatin1String("other") ? neighbour->slider() : edited->slider();
    pressSliderHandle(pressed, holdMs);
    // At most the commit itself appears here; a page step after it would add a second value.
    QCOMPARE(floats(ownSpy), own);
    QCOMPARE(floats(otherSpy), other);
    // Slider, field value and field text must agree at the end, otherwise the press has moved one
    // of them without the others.
    QCOMPARE(edited->slider()->value(), ownSlider);
    QCOMPARE(edited->field()->value(), ownSlider);
    QCOMPARE(edited->field()->text(), QString::number(double(ownSlider), 'f', 1) + QStringLiteral("dB"));
    // Nothing is left waiting for a press.
    QTRY_VERIFY(!EditEndingPress::busy());

    // The next press on the edited slider's track pages as usual.
    ownSpy.clear();
    // Two pixels from the right edge is the end of the scale, well away from a handle at -40 or
    // -10, so this press hits the track on the side of higher values.
    QTest::mouseClick(edited->slider(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(edited->slider()->width() - 2, edited->slider()->height() / 2));
    // Had the earlier press left something behind, this one would be swallowed and the count would
    // be 0.
    QCOMPARE(ownSpy.count(), 1);
    QVERIFY(ownSpy.at(0).at(0).toFloat() > ownSlider);
}

// A value from outside (the device, a read-out) that reaches a field while
// the user types leaves the text alone and becomes the value the field holds;
// a field with the keyboard but nothing typed shows it selected, so the first
// key replaces it.
void TestWidgetsValues::fieldDeviceValueWhileTyping_data()
{
    QTest::addColumn<QString>("first");    // typed before the device value
    QTest::addColumn<QString>("rest");     // typed after it
    QTest::addColumn<bool>("enter");       // false: the field is left by focus
    QTest::addColumn<QList<float>>("sent");
    QTest::addColumn<QString>("shown");

    for (bool enter : {true, false}) {
        const char* how = enter ? "Enter" : "focus lost";
        // With an empty "first" the device value arrives before any key and is shown selected, so
        // typing "-3" replaces it.
        QTest::addRow("before the first key, %s", how) << "" << "-3" << enter << QList<float>{-3.f} << "-3.0dB";
        // The minus sign is already typed, so "-12.5dB" must not overwrite it; the 3 then
        // completes "-3".
        QTest::addRow("after the first key, %s", how) << "-" << "3" << enter << QList<float>{-3.f} << "-3.0dB";
        // "abc" is refused, and the field returns to -12.5, the value the device sent meanwhile,
        // not to the -20 it had when the edit began.
        QTest::addRow("garbled across it, %s", how) << "ab" << "c" << enter << QList<float>{} << "-12.5dB";
        // "-12.5" equals what the field now holds, so leaving announces nothing, although it
        // differs from the original -20. Enter confirms it all the same.
        QTest::addRow("the device's value typed, %s", how)
            << "-1" << "2.5" << enter << (enter ? QList<float>{-12.5f} : QList<float>{}) << "-12.5dB";
    }
}

void TestWidgetsValues::fieldDeviceValueWhileTyping()
{
    QFETCH(QString, first);
    QFETCH(QString, rest);
    QFETCH(bool, enter);
    QFETCH(QList<float>, sent);
    QFETCH(QString, shown);

    FieldWindow w;
    QVERIFY(w.activate());
    LineEditNum* field = w.field;
    QLineEdit* other = w.other;

    field->setFocus(Qt::OtherFocusReason);
    // Gaining the focus selects the whole text, which is why the first key typed replaces it
    // without any clearing.
    QCOMPARE(field->selectedText(), field->text());
    QSignalSpy values(field, &LineEdit::evt_valueChanged);
    QTest::keyClicks(field, first);
    field->on_updateUi(-12.5f);
    // keyClicks() with an empty string sends nothing, so in this case the field has the keyboard
    // but no typed text.
    if (first.isEmpty()) {
        QCOMPARE(field->text(), QStringLiteral("-12.5dB"));
        QCOMPARE(field->selectedText(), field->text());
    } else {
        QCOMPARE(field->text(), first);
    }
    // The value is taken over at once in both cases, even while the text on screen still shows
    // what the user typed.
    QCOMPARE(field->value(), -12.5f);
    QTest::keyClicks(field, rest);
    // Proves that the keys continued the typed text, or replaced the selected device value,
    // without leaving any part of it behind.
    QCOMPARE(field->text(), first + rest);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
    else
        other->setFocus();
    QCOMPARE(floats(values), sent);
    QCOMPARE(field->text(), shown);
}

void TestWidgetsValues::fieldFocusAndArrowKeys()
{
    QWidget window;
    QList<QWidget*> fields;
    // Three fields below each other with the values 0, -10 and -20; their order in the list is the
    // order the arrow keys follow below.
    for (int i = 0; i < 3; ++i) {
        auto* f = new LineEditNum(&window);
        LineEditNum::initLineEditNum(f, 0, 25 * i, 80, 20, QString(), descriptor(-60, 0, -10.f * i, 0.5f));
        fields << f;
    }
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus bookkeeping lives in one shared instance, so the page is stored and loaded under
    // the same number before the fields get the focus.
    auto* ui = UIGlobalConfig::instance();
    ui->addFocusParts(fields, true);
    ui->storeFocusPage(900);
    ui->loadFocusPage(900);

    // A field that gains focus records its position and selects its text.
    fields[1]->setFocus();
    // The position is the index in the list passed to addFocusParts().
    QCOMPARE(ui->focusPosition(), 1);
    auto* f1 = static_cast<LineEditNum*>(fields[1]);
    QCOMPARE(f1->selectedText(), f1->text());

    QSignalSpy spy(f1, &LineEdit::evt_valueChanged);
    // Up and Down change the value by the step instead of moving the focus: -10 + 0.5 = -9.5, and
    // two steps down lead to -10.5.
    QTest::keyClick(f1, Qt::Key_Up);
    QCOMPARE(floats(spy), QList<float>{-9.5f});
    QTest::keyClick(f1, Qt::Key_Down);
    QTest::keyClick(f1, Qt::Key_Down);
    QCOMPARE(f1->text(), QStringLiteral("-10.5dB"));

    // Right moves to the next field and not the text cursor.
    QTest::keyClick(f1, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), fields[2]);
    // At the last field the first Right has no effect and the second wraps to the first field.
    // Left from the first field wraps to the last at once.
    QTest::keyClick(fields[2], Qt::Key_Right);  // past the last: stays
    QCOMPARE(QApplication::focusWidget(), fields[2]);
    QTest::keyClick(fields[2], Qt::Key_Right);  // wraps
    QCOMPARE(QApplication::focusWidget(), fields[0]);
    QTest::keyClick(fields[0], Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), fields[2]);
}

// The field steps on a wheel event and still leaves it unaccepted, so the parent receives it as
// well; the slider steps and accepts. Both behaviours are checked side by side with equal
// settings.
void TestWidgetsValues::fieldWheelReachesParent()
{
    QWidget parent;
    auto* field = new LineEditNum(&parent);
    LineEditNum::initLineEditNum(field, 0, 0, 80, 20, QString(), descriptor(-60, 0, -20, 0.5f));
    auto* slider = new Slider(&parent);
    Slider::initSlider(slider, 0, 30, 30, 100, QString(), descriptor(-60, 0, -20, 0.5f), QString());
    QSignalSpy spy(field, &LineEdit::evt_valueChanged);
    const QPoint pos(10, 10);
    for (int delta : {120, -120, -120}) {
        // Built here and not through sendWheel(), because the accepted state has to be read from
        // the event afterwards.
        QWheelEvent event(pos, field->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &event);
        // Left unaccepted, so that the application passes it on to the parent.
        QVERIFY(!event.isAccepted());
        QWheelEvent forSlider(pos, slider->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &forSlider);
        // The slider keeps its wheel events.
        QVERIFY(forSlider.isAccepted());
    }
    // 120, -120, -120 give -19.5, -20 and -20.5: leaving the event unaccepted must not make the
    // field count a notch twice.
    QCOMPARE(floats(spy), (QList<float>{-19.5f, -20.f, -20.5f}));
    QCOMPARE(slider->value(), -20.5f);
}

// Changing decimals, range or step stores the setting and touches neither text nor value, even if
// the value is then out of range.
void TestWidgetsValues::fieldStoresWithoutReshowing()
{
    LineEditNum field;
    LineEditNum::initLineEditNum(&field, 0, 0, 80, 20, QString(), descriptor(0, 100, 50.25f, 1, 2, "ms"));
    QCOMPARE(field.text(), QStringLiteral("50.25ms"));
    field.setDecimals(0);
    // The upper bound comes first here, then the lower one. 50.25 is now above the range but stays
    // until the next change.
    field.setRange(10, 0);
    field.setStep(5);
    QCOMPARE(field.text(), QStringLiteral("50.25ms"));
    QCOMPARE(field.value(), 50.25f);
    // 50.25 + 5 is above the new maximum, so the value is held at 10 and shown without decimals,
    // as set above.
    field.stepUp();  // the next change uses all three
    QCOMPARE(field.text(), QStringLiteral("10ms"));
}

void TestWidgetsValues::groupLayout()
{
    WidgetSliderGroup group;
    ControlConfig c = descriptor(-12, 12, 0, 0.5f);
    c.address = 525;
    c.dataType = DATA_TYPE_TONE_BAND;
    WidgetSliderGroup::initSliderGroup(&group, QStringLiteral("a rather long title for the box"), 10, 20, 140,
                                       45, QString(), QString(), c, QString());
    QCOMPARE(group.geometry(), QRect(10, 20, 140, 45));
    // Child positions are relative to the group. The title is longer than its label, but the label
    // keeps its fixed width of 80.
    QCOMPARE(group.titleLabel()->geometry(), QRect(50, 1, 80, 14));
    // The mask removes the vertical flags, so only the horizontal alignment is compared.
    QCOMPARE(group.titleLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(group.field()->geometry(), QRect(84, 21, 51, 17));
    QCOMPARE(group.slider()->geometry(), QRect(0, 22, 82, 21));
    QCOMPARE(group.slider()->orientation(), Qt::Horizontal);
    QCOMPARE(group.address(), 525);
    QCOMPARE(group.type(), quint32(DATA_TYPE_TONE_BAND));
    QList<QWidget*> list;
    // The list receives the field alone: slider and title are not offered as places for the
    // keyboard focus.
    group.getUIList(list);
    QCOMPARE(list, QList<QWidget*>{group.field()});
    group.setTitle(QStringLiteral("B"));
    QCOMPARE(group.titleLabel()->text(), QStringLiteral("B"));
}

// Follows one value through the group in both directions, from the slider to the field and from
// the field to the slider, with one announcement for the pair each time.
void TestWidgetsValues::groupDragAndField()
{
    QWidget window;
    auto* group = new WidgetSliderGroup(&window);
    WidgetSliderGroup::initSliderGroup(group, QStringLiteral("Bass"), 0, 0, 140, 45, QString(), QString(),
                                       descriptor(-12, 12, 0, 0.5f), QString());
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy spy(group, &WidgetSliderGroup::evt_valueChanged);
    // Drag 0 -> 3.5 in one step: one announcement, the field follows.
    sliderAction(group->slider(), "drag 350");
    QCOMPARE(floats(spy), QList<float>{3.5f});
    QCOMPARE(group->field()->text(), QStringLiteral("3.5dB"));
    // Repeats the position already reached; the list below has no second 3.5, so only the move to
    // 4 was announced.
    sliderAction(group->slider(), "drag 350");
    sliderAction(group->slider(), "drag 400");
    QCOMPARE(floats(spy), (QList<float>{3.5f, 4.f}));

    // The user commits in the field: the slider follows silently.
    spy.clear();
    group->field()->setFocus();
    group->field()->setText(QStringLiteral("-6"));
    QTest::keyClick(group->field(), Qt::Key_Return);
    // The slider's own move to -600 must not come back through the group as another announcement.
    QCOMPARE(floats(spy), QList<float>{-6.f});
    QCOMPARE(group->slider()->rawValue(), -600);
    QCOMPARE(group->value(), -6.f);

    // Light follows the field's editing.
    QSignalSpy light(group, &WidgetSliderGroup::evt_ConfigLightChanged);
    // The field still has the focus after Enter, so moving it away and back gives one report of
    // false and one of true.
    other->setFocus();
    group->field()->setFocus();
    QCOMPARE(light.count(), 2);
    QCOMPARE(light.at(0).at(0).toBool(), false);
    QCOMPARE(light.at(1).at(0).toBool(), true);
}

void TestWidgetsValues::groupSilentAndLimit()
{
    WidgetSliderGroup group;
    WidgetSliderGroup::initSliderGroup(&group, QStringLiteral("HPF"), 0, 0, 140, 45, QString(), QString(),
                                       descriptor(0, 100, 5, 1, 0, "Hz"), QString());
    QSignalSpy spy(&group, &WidgetSliderGroup::evt_valueChanged);
    // Both parts are set silently; the field shows no decimals because the descriptor asks for 0.
    group.on_curveChanged(42);
    QCOMPARE(group.slider()->rawValue(), 4200);
    QCOMPARE(group.field()->text(), QStringLiteral("42Hz"));
    group.setDisplayValue(5);
    QCOMPARE(group.slider()->rawValue(), 500);
    QCOMPARE(group.field()->text(), QStringLiteral("5Hz"));
    QVERIFY(spy.isEmpty());

    // The limit reaches slider and field, both of which would have to move from 5 to 10, yet the
    // group announces this once.
    group.setLimitMin(10);
    QCOMPARE(floats(spy), QList<float>{10.f});
    QCOMPARE(group.slider()->rawValue(), 1000);
    QCOMPARE(group.field()->value(), 10.f);

    spy.clear();
    group.setLimitMax(8);  // below the value: slider to 8, field follows
    QCOMPARE(floats(spy), QList<float>{8.f});
    spy.clear();
    // The value is 8 at this point, below the new lower limit of 20, and moves up to it.
    group.setLimit(20, 90);
    QCOMPARE(floats(spy), QList<float>{20.f});
}

// A press on the slider passes the keyboard to the field of the same group, so that the arrow keys
// can go on from where the mouse left off.
void TestWidgetsValues::groupPressSliderThenKey()
{
    QWidget window;
    auto* group = new WidgetSliderGroup(&window);
    WidgetSliderGroup::initSliderGroup(group, QStringLiteral("Mid"), 0, 0, 140, 45, QString(), QString(),
                                       descriptor(-12, 12, 0, 0.5f), QString());
    auto* other = new QLineEdit(&window);
    other->move(0, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy spy(group, &WidgetSliderGroup::evt_valueChanged);
    QSignalSpy light(group, &WidgetSliderGroup::evt_ConfigLightChanged);
    // x 78 is near the right end of the 82 pixel wide slider, while the handle is in the middle at
    // 0, so the press lands on the track.
    QTest::mouseClick(group->slider(), Qt::LeftButton, Qt::NoModifier, QPoint(78, 10));
    // The keyboard now belongs to the field, which lights the group.
    QCOMPARE(QApplication::focusWidget(), group->field());
    QVERIFY(!light.isEmpty());
    QCOMPARE(light.last().at(0).toBool(), true);
    // Read after the click, because the click has moved the value by an amount that depends on the
    // style; the key step is then checked relative to it.
    const float before = group->field()->value();
    spy.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(floats(spy), QList<float>{before + 0.5f});
    QCOMPARE(group->slider()->value(), before + 0.5f);

    // Leaving untyped commits nothing and ends the light.
    spy.clear();
    // The field shows its own formatted value and nothing was typed, so losing the focus is not a
    // commit.
    other->setFocus();
    QVERIFY(spy.isEmpty());
    QCOMPARE(light.last().at(0).toBool(), false);

    // A panel's own button starts the same edit.
    group->on_itemEQButtonActivate();
    QCOMPARE(QApplication::focusWidget(), group->field());
}

void TestWidgetsValues::groupWriteRecord_data()
{
    // "bytes" holds just the leading bytes of the record that the value occupies; its length
    // depends on the data type.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("bytes");

    // Copies the bytes of v as they lie in memory, in the byte order of the machine running the
    // test. The argument's type sets the length: 4 for a float, 8 for a double, 2 for a qint16.
    auto le = [](auto v) { return QByteArray(reinterpret_cast<const char*>(&v), sizeof v); };
    // The fraction is cut off, 7.9 giving 7, not rounded. The explicit length matters in the rows
    // with "\x00": without it QByteArray would stop at the zero byte and be empty.
    QTest::newRow("byte truncates") << 2 << 7.9f << QByteArray("\x07", 1);
    QTest::newRow("byte of a negative saturates") << 2 << -1.5f << QByteArray("\x00", 1);
    QTest::newRow("byte above 255 saturates") << 2 << 300.f << QByteArray("\xff", 1);
    QTest::newRow("float") << 3 << -12.5f << le(-12.5f);
    QTest::newRow("double") << 4 << 0.25f << le(0.25);
    // Truncation goes towards zero, so -300.7 becomes -300 and not -301.
    QTest::newRow("int16 type 5") << 5 << -300.7f << le(qint16(-300));
    QTest::newRow("int16 type 8") << 8 << 1234.f << le(qint16(1234));
    // 40000 does not fit 16 signed bits and would wrap to a negative number; it is held at 32767
    // instead.
    QTest::newRow("int16 above saturates") << 7 << 40000.f << le(qint16(32767));
    QTest::newRow("int16 below saturates") << 5 << -1e9f << le(qint16(-32768));
    // A type without a conversion of its own still yields a record, with 0 where the value 55
    // might be expected.
    QTest::newRow("other type: one zero byte") << 11 << 55.f << QByteArray("\x00", 1);
}

void TestWidgetsValues::groupWriteRecord()
{
    QFETCH(int, dataType);
    QFETCH(float, value);
    QFETCH(QByteArray, bytes);

    WidgetSliderGroup group;
    // The range does not take part in the conversion: the rows pass 40000 and -1e9 straight to
    // on_valueChanged(), and the record holds the limits of the data type, not 1000 or -1000.
    ControlConfig c = descriptor(-1000, 1000, 0, 1);
    c.address = 527;
    c.dataType = static_cast<std::uint32_t>(dataType);
    WidgetSliderGroup::initSliderGroup(&group, QString(), 0, 0, 140, 45, QString(), QString(), c, QString());
    RecordSink sink;
    // The records leave through a signal of the base class Widget, so the connection is made with
    // Widget's signal and not one of the group's own.
    connect(&group, &Widget::evt_dataChanged, &sink, &RecordSink::onData);
    group.on_valueChanged(value);
    // Also protects the next line: QCOMPARE returns from the test if the count is wrong, so
    // front() is not called on an empty container.
    QCOMPARE(int(sink.requests.size()), 1);
    const RequestData& r = *sink.requests.front();
    QCOMPARE(r.dataType, dataType);
    QCOMPARE(r.id, 527);
    QCOMPARE(r.cmd, CMD_WRITE);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.data), bytes.size()), bytes);
    // Nothing else of the record is set.
    QCOMPARE(r.module, quint8(0));
    QCOMPARE(r.len, 0);
    // Starts at 8 because the widest value, the double, fills bytes 0 to 7.
    for (int i = 8; i < RECORD_DATA_SIZE; ++i)
        QCOMPARE(r.data[i], quint8(0));
}

// Supplies main() with the QApplication that widgets need. The include after it brings in the moc
// output, which is necessary because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestWidgetsValues)
#include "tst_widgets_values.moc"
