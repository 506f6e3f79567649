// The title bar on its own: layout and names, window buttons and dragging,
// tips, enabling, the requests of its controls and menus, file names from
// the file-dialog seam, the language switch, the logo slot and the values it
// keeps from the device.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

#include "Combobox.h"
#include "Dialog.h"
#include "DialogNoise.h"
#include "DialogRouteSetting.h"
#include "DialogUpgrade.h"
#include "FileDialogs.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "TitleLogoSlot.h"
#include "TitleTestSupport.h"
#include "WidgetSliderGroup.h"

// The compiled-in translation is withdrawn and brought back.
static void cleanupTranslationResource()
{
    // The macro names a generated function after the resource set, so its argument must match the
    // name under which the set was compiled in, and it has to be used outside any namespace, hence
    // the free function. Each call must be paired with initTranslationResource(); a later switch
    // to English would otherwise find no file to load.
    Q_CLEANUP_RESOURCE(translations);
}

static void initTranslationResource()
{
    // Registers the set again. missingTranslation() calls this straight after the step that needs
    // the file gone, so the tests that follow can load English.
    Q_INIT_RESOURCE(translations);
}

// Each test drives one WidgetTitle inside a plain host window and compares what it asked for with
// what `rec` noted. `rec.events` holds the order of the requests as short strings, such as
// "data:39" for a parameter record with id 39, while `rec.requests` and `rec.systems` hold the
// contents. init() builds or reuses the title bar and empties the recorder; cleanup() undoes what
// reaches beyond the title bar, namely the file-dialog answerer and the installed translator.
class tst_title_bar : public QObject {
    Q_OBJECT

private:
    // Owns the window and, through Qt's parent and child relation, the title bar in it. Resetting
    // it destroys both, so `title` must be replaced or set to null afterwards.
    std::unique_ptr<QWidget> host;
    // Not owned here: it dies with `host`. Null before the first init() and after
    // noiseAutoTitleGoneDuringWait(); init() takes null as a reason to build a new one.
    WidgetTitle* title = nullptr;
    TitleRecorder rec;
    // Name of the test function the present title bar was built for. It is a copy of the
    // characters, so the comparison in init() goes by content and not by pointer.
    QByteArray lastFunction;

    // Searches the whole tree below the title bar, so actions that belong to submenus are found
    // too. Callers mostly use the result without a null check; the warning then gives the wrong
    // name in the output before the test goes down.
    template <typename T>
    T* child(const char* name) const
    {
        T* w = title->findChild<T*>(QLatin1String(name));
        if (!w)
            qWarning() << "no child" << name;
        return w;
    }

    QAction* action(const char* name) const { return child<QAction>(name); }

    // The logo label's background, as the label shows it.
    QImage logoBackground() const
    {
        // The picture is read from the palette brush of the label's background role. If that brush
        // carries no texture the result is a null image, whose size matches none of the sizes the
        // logo tests expect.
        auto* logo = child<Label>("labelLogo");
        return logo->palette().brush(logo->backgroundRole()).texture().toImage();
    }

    void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                   Qt::MouseButtons buttons)
    {
        // The global position is worked out from where the target is at this moment. That suits a
        // single event, but not a drag in progress: once the window has moved, the same local
        // point maps to another place on the screen, which is why dragMovesTheWindow() passes its
        // own global positions for the left button.
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void initTestCase()
    {
        loadStyleSheets();
    }

    // A new title bar for each test function; the rows of a table share one
    // (building one costs seconds under the sanitizers).
    void init()
    {
        // Comes before the early return, so that a later row of a table also starts with an empty
        // record although it shares the title bar with the row before it.
        rec.clear();
        // init() runs once for each row. layout() has 19 rows and builds one title bar for them.
        // The price is that state set by one row is still there in the next, and the expected
        // values of such a table must allow for it.
        if (title && lastFunction == QTest::currentTestFunction())
            return;
        lastFunction = QTest::currentTestFunction();
        // Deletes the previous host together with its title bar; the old `title` pointer is
        // invalid from here until the assignment below. The width of 1200 is what the geometries
        // in layout_data() are measured for.
        host.reset(new QWidget);
        host->resize(1200, 700);
        title = new WidgetTitle(host.get());
        // Must stay the first connection to the title bar's signals. Qt runs directly connected
        // slots in the order of connection, and noiseAutoWithAnswer() reads the newest entry of
        // `rec.requests` from a slot of its own on the same signal.
        rec.attach(title, true);
        // Feeds the title bar's language signal back to its own text update, so that the language
        // tests can compare the new texts as soon as trigger() returns.
        connect(title, &WidgetTitle::evt_languageChanged, title, &WidgetTitle::updateLanguageText);
        host->show();
        // isVisible() and the window state tests need a window that is really on the screen. A
        // failure in init() makes Qt Test skip the test function for this row.
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    void cleanup()
    {
        // The answerer set by fileNames() holds references to that function's local variables,
        // which are gone when it returns. It has to be withdrawn before another test can open a
        // file dialog.
        FileDialogs::setAnswerer({});
        // missingTranslation() ends with English installed. Left in place, the translator would
        // turn the texts of the next title bar English, and the tables expect Chinese. Removing a
        // translator that is not installed does nothing, so this can run after every test.
        QCoreApplication::removeTranslator(&appTranslator);
    }

    void cleanupTestCase()
    {
        // Members are destroyed in reverse order of declaration, which would take `rec` away
        // before the title bar it is attached to. Resetting the host here lets the title bar go
        // first.
        host.reset();
    }

    // ------------------------------------------------------------ layout

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Compared for QLabel and QPushButton widgets alone. For the selectors the column is a
        // filler; for a label or button an empty string is a real expectation that it shows no
        // text.
        QTest::addColumn<QString>("text");
        QTest::newRow("low caption") << "labelLowSource" << QRect(237, 36, 80, 13) << "低优先级音源";
        QTest::newRow("high caption") << "labelHighSource" << QRect(237, 9, 80, 13) << "高优先级音源";
        QTest::newRow("low selector") << "comboLowSource" << QRect(322, 33, 90, 20) << "";
        QTest::newRow("high selector") << "comboHighSource" << QRect(322, 5, 90, 20) << "";
        QTest::newRow("low indicator") << "indicatorLowSource" << QRect(214, 32, 20, 20) << "";
        QTest::newRow("high indicator") << "indicatorHighSource" << QRect(214, 6, 20, 20) << "";
        QTest::newRow("product") << "labelProduct" << QRect(468, 7, 184, 38) << "";
        QTest::newRow("minimize") << "buttonMinimize" << QRect(1098, 4, 27, 22) << "";
        QTest::newRow("maximize") << "buttonMaximize" << QRect(1131, 4, 27, 22) << "";
        QTest::newRow("close") << "buttonClose" << QRect(1164, 4, 27, 22) << "";
        QTest::newRow("options") << "buttonOptions" << QRect(954, 3, 60, 22) << " 选项";
        QTest::newRow("scenes") << "buttonScenes" << QRect(1021, 3, 60, 22) << " 场景";
        QTest::newRow("routing") << "buttonRoute" << QRect(813, 3, 65, 24) << "路由设置";
        QTest::newRow("source EQ") << "buttonSourceEq" << QRect(884, 3, 65, 24) << "音源EQ";
        QTest::newRow("firmware") << "labelFirmwareVersion" << QRect(468, 40, 250, 12) << "";
        QTest::newRow("logo") << "labelLogo" << QRect(9, 3, 180, 48) << "";
        QTest::newRow("DSP switch") << "switchDsp" << QRect(735, 3, 70, 23) << "";
        QTest::newRow("DSP caption") << "labelDsp" << QRect(695, 10, 40, 12) << "DSP:";
        QTest::newRow("tips") << "labelTips" << QRect(695, 30, 200, 12) << "DSP:";
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QCOMPARE(title->size(), QSize(1200, 55));
        QCOMPARE(title->objectName(), QStringLiteral("titleBar"));
        QWidget* w = title->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        if (auto* label = qobject_cast<QLabel*>(w))
            QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(w))
            QCOMPARE(button->text(), text);
        // labelTips is the one widget in the table that starts hidden; showTips() brings it up.
        // isVisible() also needs the title bar and the host to be shown, which init() has waited
        // for.
        QCOMPARE(w->isVisible(), name != QLatin1String("labelTips"));
    }

    // Every widget and action has a name of its own, so tests and the main
    // window can find it.
    void everyControlIsNamed()
    {
        // One set serves widgets and actions together, so a widget and an action with the same
        // name fail as well. Only direct children are looked at among the widgets; the inner parts
        // of composite widgets are not held to the rule.
        QSet<QString> names;
        for (QWidget* w : title->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
            QVERIFY2(!names.contains(w->objectName()), qPrintable(w->objectName()));
            names << w->objectName();
        }
        QList<QAction*> actions;
        for (QAction* a : title->findChildren<QAction*>()) {
            // A menu's own internal action is the menu's.
            if (a->menu() && a->menu() == a->parent())
                continue;
            actions << a;
        }
        for (QAction* a : actions) {
            QVERIFY2(!a->objectName().isEmpty(), qPrintable(a->text()));
            QVERIFY2(!names.contains(a->objectName()), qPrintable(a->objectName()));
            names << a->objectName();
        }
        // The sum of what menusAsBuilt() checks: 8 options, 2 languages, 4 scene entries, 6 to
        // recall, 6 to save and 3 actions that are in no menu, 29 in all. A new action changes
        // this number.
        QCOMPARE(actions.size(), 29);
    }

    void menusAsBuilt()
    {
        // Lists the entries in menu order, so a changed order fails too. The two leading spaces
        // are part of each text.
        auto texts = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions())
                out << a->text();
            return out;
        };
        auto* options = child<QPushButton>("buttonOptions")->menu();
        auto* scenes = child<QPushButton>("buttonScenes")->menu();
        QVERIFY(options && scenes);
        QCOMPARE(texts(options), QStringList({"  语言", "  恢复出厂设置", "  噪声门阈值", "  导出整机存档",
                                              "  导入整机存档", "  查看固件版本号", "  查看软件版本号",
                                              "  固件升级"}));
        QCOMPARE(texts(action("actionLanguage")->menu()), QStringList({"  English", "  中文"}));
        QCOMPARE(texts(scenes), QStringList({"  调用", "  保存", "  导入", "  导出"}));
        QCOMPARE(texts(action("actionRecall")->menu()), QStringList({"  1", "  2", "  3", "  4", "  5", "  6"}));
        QCOMPARE(texts(action("actionSave")->menu()), QStringList({"  1", "  2", "  3", "  4", "  5", "  6"}));
        // In no menu, and sending nothing when triggered outside one.
        for (const char* name : {"actionBassBoost", "actionMidBoost", "actionSourceAdjust"})
            QVERIFY(action(name)->associatedWidgets().isEmpty());
        // These three carry the submenus. Triggered from code they must leave the record empty;
        // the requests come from the entries inside the submenus.
        for (const char* name : {"actionLanguage", "actionRecall", "actionSave"})
            action(name)->trigger();
        QVERIFY(rec.events.isEmpty());
    }

    // ------------------------------------------------------------ window

    void windowButtons()
    {
        auto* maximize = child<QPushButton>("buttonMaximize");
        QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));

        QTest::mouseClick(maximize, Qt::LeftButton);
        // The window system carries out a change of window state in its own time, so the state and
        // the tool tip that follows it are polled and not compared at once.
        QTRY_VERIFY(host->isMaximized());
        QTRY_COMPARE(maximize->toolTip(), QStringLiteral("Restore"));
        QCOMPARE(maximize->property("maximizeProperty").toString(), QStringLiteral("restore"));
        QTest::mouseClick(maximize, Qt::LeftButton);
        QTRY_VERIFY(!host->isMaximized());
        QTRY_COMPARE(maximize->toolTip(), QStringLiteral("Maximize"));

        // A double click on free title-bar area does the same.
        const QPoint free(440, 30);
        // A precondition for the double clicks: with a widget at this point, a real click there
        // would land on that widget and the test would no longer speak for free title-bar area.
        QCOMPARE(title->childAt(free), nullptr);
        QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, free);
        QTRY_VERIFY(host->isMaximized());
        QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, free);
        QTRY_VERIFY(!host->isMaximized());

        // The window's own resize still reaches it: the title bar follows.
        QCOMPARE(title->width(), 1200);

        QTest::mouseClick(child<QPushButton>("buttonMinimize"), Qt::LeftButton);
        QTRY_VERIFY(host->isMinimized());
        // The window is brought back from its minimized state, so the close button is tried on a
        // normal window.
        host->showNormal();
        QTest::mouseClick(child<QPushButton>("buttonClose"), Qt::LeftButton);
        // Closing hides the window but does not delete it, as the host has no delete-on-close
        // attribute. `host` stays valid and still owns the title bar until the next init().
        QTRY_VERIFY(!host->isVisible());
    }

    void dragMovesTheWindow()
    {
        // A known starting point, since the window system places a new window where it likes. The
        // move is waited for because every later position is compared exactly.
        host->move(100, 80);
        QTRY_COMPARE(host->pos(), QPoint(100, 80));
        const QPoint free(440, 30);

        // Right and middle buttons do not drag.
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
            sendMouse(title, QEvent::MouseButtonPress, free, b, b);
            sendMouse(title, QEvent::MouseMove, free + QPoint(30, 30), Qt::NoButton, b);
            sendMouse(title, QEvent::MouseButtonRelease, free + QPoint(30, 30), b, Qt::NoButton);
            QCOMPARE(host->pos(), QPoint(100, 80));
        }

        // Left press on free area, on a caption and on the logo starts a drag.
        for (const QPoint start : {free, QPoint(250, 40), QPoint(50, 20)}) {
            // (440, 30) lies between the selectors, which end at x = 412, and the product label,
            // which starts at 468. (250, 40) falls on the low-source caption and (50, 20) on the
            // logo.
            const QPoint before = host->pos();
            // The events go to the widget under the point, as they would from the window system.
            // On a caption or the logo the drag therefore also depends on the press getting from
            // the label to the title bar.
            QWidget* target = title->childAt(start) ? title->childAt(start) : title;
            const QPoint local = target->mapFrom(title, start);
            // Taken once, before the window moves. The drag positions are offsets from this fixed
            // screen point; mapping the local point anew after a move would count the window's own
            // travel a second time.
            const QPoint g0 = target->mapToGlobal(local);
            auto move = [&](QPoint global) {
                QMouseEvent m(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &m);
            };
            sendMouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
            // The window follows the cursor's travel from move to move.
            move(g0 + QPoint(40, 25));
            QCOMPARE(host->pos(), before + QPoint(40, 25));
            // The offsets are measured from the start and do not add up: after (40, 25) the cursor
            // goes to (50, 20), a step of (10, -5), and the window must be at (50, 20) from where
            // it began, not at (90, 45).
            move(g0 + QPoint(50, 20));
            QCOMPARE(host->pos(), before + QPoint(50, 20));
            QMouseEvent release(QEvent::MouseButtonRelease, local, g0 + QPoint(50, 20), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            // This move still claims a held left button, yet the window has to stay. The release
            // must have ended the drag by itself; the buttons reported with a move are not enough
            // to go on dragging.
            move(g0 + QPoint(90, 90));
            QCOMPARE(host->pos(), before + QPoint(50, 20));
        }

        // A press on a button is the button's: no drag.
        const QPoint before = host->pos();
        auto* minimize = child<QPushButton>("buttonMinimize");
        QTest::mousePress(minimize, Qt::LeftButton);
        sendMouse(title, QEvent::MouseMove, free + QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(host->pos(), before);
        // Released outside the button, so the press does not become a click and the window is not
        // minimized.
        QTest::mouseRelease(minimize, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
    }

    void tips()
    {
        auto* tips = child<Label>("labelTips");
        // The first argument is the time in milliseconds after which the tip hides; 0 leaves it
        // standing. The texts A, B and C tell which call is on show at each step.
        title->showTips(300, QStringLiteral("A"));
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->text(), QStringLiteral("A"));
        // The pending time-out of the first call still hides the second text.
        title->showTips(0, QStringLiteral("B"));
        QCOMPARE(tips->text(), QStringLiteral("B"));
        QTRY_VERIFY_WITH_TIMEOUT(!tips->isVisible(), 5000);
        title->showTips(0, QStringLiteral("C"));
        // Longer than the 300 ms of the first call, so a time-out still running from it, or one
        // started for the 0, would have hidden the text by now.
        QTest::qWait(400);
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->text(), QStringLiteral("C"));
    }

    void controlsEnabled()
    {
        title->setControlsEnabled(false);
        for (const char* name : {"buttonRoute", "comboLowSource", "comboHighSource", "buttonOptions", "buttonScenes"})
            QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        for (const char* name : {"buttonSourceEq", "switchDsp", "buttonMinimize", "buttonMaximize", "buttonClose"})
            QVERIFY2(child<QWidget>(name)->isEnabled(), name);
        // The DSP can be switched on again.
        QTest::mouseClick(child<QWidget>("switchDsp"), Qt::LeftButton);
        // The switch starts on, so the click turns it off: the write of parameter 39 goes out
        // first, then the DSP signal with 0, even while the other controls are disabled.
        QCOMPARE(rec.events, QStringList({"data:39", "dsp:0"}));
        title->setControlsEnabled(true);
        for (const char* name : {"buttonRoute", "comboLowSource", "comboHighSource", "buttonOptions", "buttonScenes"})
            QVERIFY2(child<QWidget>(name)->isEnabled(), name);
    }

    // ------------------------------------------------------------ controls

    void dspSwitch()
    {
        auto* dsp = child<PushButtonSwitch>("switchDsp");
        QVERIFY(dsp->isOn());
        QTest::mouseClick(dsp, Qt::LeftButton);
        QTest::mouseClick(dsp, Qt::LeftButton);
        QCOMPARE(rec.events, QStringList({"data:39", "dsp:0", "data:39", "dsp:1"}));
        QCOMPARE(rec.requests[0].dataType, int(DATA_TYPE_U8));
        QCOMPARE(rec.requests[0].cmd, int(CMD_WRITE));
        QCOMPARE(int(rec.requests[0].data[0]), 0);
        QCOMPARE(int(rec.requests[1].data[0]), 1);

        // From the device: 0 and 1 set it, anything else leaves it; silent.
        rec.clear();
        title->setDspSwitch(0);
        QVERIFY(!dsp->isOn());
        // Tried while the switch is off: code that took every value other than 0 for on would show
        // itself here.
        title->setDspSwitch(2);
        QVERIFY(!dsp->isOn());
        title->setDspSwitch(1);
        QVERIFY(dsp->isOn());
        QVERIFY(rec.events.isEmpty());
    }

    void sourceSelectorsWrite()
    {
        auto* low = child<Combobox>("comboLowSource");
        auto* high = child<Combobox>("comboHighSource");
        QCOMPARE(low->count(), 3);
        QCOMPARE(high->count(), 2);
        low->setFocus();
        // The key moves the selector from item 0 to item 1 as a user would, and the new index goes
        // out as a single byte: parameter 25 for the low source, 14 for the high one.
        QTest::keyClick(low, Qt::Key_Down);
        high->setFocus();
        QTest::keyClick(high, Qt::Key_Down);
        QCOMPARE(rec.events, QStringList({"data:25", "data:14"}));
        QCOMPARE(int(rec.requests[0].data[0]), 1);
        QCOMPARE(int(rec.requests[1].data[0]), 1);
        QCOMPARE(rec.requests[0].dataType, int(DATA_TYPE_U8));
    }

    void sourceStatus_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("lowLit");
        QTest::addColumn<QString>("lowText");
        QTest::addColumn<QString>("highText");
        // The rows build on each other and need this order. The first sets the low selector to
        // item 2, which the second and third still expect. The second puts the high selector on
        // item 1, and the third, whose group 7 counts as the high source, puts it back to item 0.
        QTest::newRow("low row, USB") << 1 << 2 << true << " USB声卡" << " 蓝牙";
        // The rows share one title bar: the other row's selector keeps its item.
        QTest::newRow("high row, U disk") << 0 << 1 << false << " USB声卡" << " U盘";
        QTest::newRow("other group byte") << 7 << 0 << false << " USB声卡" << " 蓝牙";
    }

    void sourceStatus()
    {
        QFETCH(int, group);
        QFETCH(int, index);
        QFETCH(bool, lowLit);
        QFETCH(QString, lowText);
        QFETCH(QString, highText);
        // Byte 1 carries the group and byte 2 the selector index within it. Group 1 stands for the
        // low source; the other values tried, 0 and 7, select the high one.
        const std::uint8_t status[STATUS_SIZE] = {1, std::uint8_t(group), std::uint8_t(index), 0, 0, 0, 0};
        title->setSourceStatus(status);
        QCOMPARE(title->lowSourceActive(), lowLit);
        // The two indicators are opposites: one shows the lit style and the other the unlit one,
        // whichever group was reported.
        QCOMPARE(child<Label>("indicatorLowSource")->styleSheet(),
                 lowLit ? stylePushButtonCircle_on : stylePushButtonCircle_off);
        QCOMPARE(child<Label>("indicatorHighSource")->styleSheet(),
                 lowLit ? stylePushButtonCircle_off : stylePushButtonCircle_on);
        QCOMPARE(child<Combobox>("comboLowSource")->currentText(), lowText);
        QCOMPARE(child<Combobox>("comboHighSource")->currentText(), highText);
        QVERIFY(rec.events.isEmpty());
    }

    void sourceIndexesAreSilent()
    {
        // The high source comes first in the argument list and the low source second, so (1, 2)
        // means high item 1 and low item 2. Unlike a choice made with the keyboard, this sends no
        // write.
        title->setSourceIndexes(1, 2);
        QCOMPARE(child<Combobox>("comboHighSource")->currentIndex(), 1);
        QCOMPARE(child<Combobox>("comboLowSource")->currentIndex(), 2);
        title->setSourceIndexes(1, 2);
        // Re-translating keeps the selection and sends nothing.
        title->updateLanguageText(LANGUAGE_CHINESE);
        QCOMPARE(child<Combobox>("comboLowSource")->currentIndex(), 2);
        QVERIFY(rec.events.isEmpty());
    }

    // ------------------------------------------------------------ tone

    void toneCodes_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("code");
        // The code is 120 plus 10 for each whole dB after rounding to the nearest: +3 gives 150,
        // -0.4 rounds to 0 and gives 120, -0.6 rounds to -1 and gives 110, and 11.6 rounds to 12
        // and gives 240, the top of the range.
        QTest::newRow("bass +3") << 0 << 3.0f << 150;
        QTest::newRow("bass -0.4") << 0 << -0.4f << 120;
        QTest::newRow("bass -0.6") << 0 << -0.6f << 110;
        QTest::newRow("mid +12") << 1 << 12.0f << 240;
        QTest::newRow("mid -12") << 1 << -12.0f << 0;
        QTest::newRow("treble +11.6") << 2 << 11.6f << 240;
        QTest::newRow("treble -11.6") << 2 << -11.6f << 0;
        QTest::newRow("treble 0") << 2 << 0.0f << 120;
    }

    void toneCodes()
    {
        QFETCH(int, band);
        QFETCH(float, value);
        QFETCH(int, code);
        const float frequency[3] = {80.3f, 1000.0f, 12000.0f};
        if (band == 0)
            title->on_sliderBass(value);
        else if (band == 1)
            title->on_sliderMid(value);
        else
            title->on_sliderTre(value);
        QCOMPARE(title->toneCode(band), code);
        // One slider move writes its band to all four modules. The count holds for each row
        // because init() clears the record even when the title bar is shared.
        QCOMPARE(rec.requests.size(), 4);
        for (int module = 0; module < 4; ++module) {
            const TitleRecorder::Request& r = rec.requests[module];
            // Three consecutive ids per module, one for each band: the bass of module 0 is 524,
            // the treble of module 0 is 526, and the treble of module 3 is 524 + 9 + 2 = 535.
            QCOMPARE(r.id, 524 + 3 * module + band);
            QCOMPARE(r.dataType, int(DATA_TYPE_TONE_BAND));
            QCOMPARE(r.cmd, int(CMD_WRITE));
            QCOMPARE(floatAt(r.data, 0), frequency[band]);
            // The record starts with the frequency as a float in bytes 0 to 3, followed by the
            // code in byte 4. The cast to an unsigned type is needed because codes above 127 do
            // not fit a signed char: 240 would read as -16.
            QCOMPARE(int(std::uint8_t(r.data[4])), code);
            QCOMPARE(int(r.data[5]), 10);
        }
    }

    void toneCodeStore()
    {
        // A new title bar holds 120, the code for 0 dB, in this band.
        QCOMPARE(title->toneCode(0), 120);
        title->setToneCode(1, 250);  // from the device, stored as it is
        QCOMPARE(title->toneCode(1), 250);
        // There are three bands, 0 to 2. Storing to band 3 is ignored, and reading outside the
        // range gives 0. That 0 is also the valid code for -12 dB, so a caller cannot use it to
        // detect a wrong band.
        title->setToneCode(3, 7);
        QCOMPARE(title->toneCode(3), 0);
        QCOMPARE(title->toneCode(-1), 0);
        QVERIFY(rec.events.isEmpty());
    }

    // The Source-EQ button opens the editor; typing +3 dB for the bass writes
    // code 150 to the four tone modules at once.
    void toneEditor()
    {
        // 170 is 5 dB, from (170 - 120) / 10; the treble slider has to show it when the editor
        // opens.
        title->setToneCode(2, 170);
        bool checked = false;
        // Set up before the click, because the click does not return until the modal dialog has
        // closed. QCOMPARE and QVERIFY in here return from the lambda alone, so `checked` tells
        // the test function that the handler got through its checks.
        whenModal([&](QDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("dialogTone"));
            QCOMPARE(dialog->size(), QSize(315, 220));
            auto* bass = dialog->findChild<WidgetSliderGroup*>("groupBass");
            auto* mid = dialog->findChild<WidgetSliderGroup*>("groupMid");
            auto* treble = dialog->findChild<WidgetSliderGroup*>("groupTreble");
            QVERIFY(bass && mid && treble);
            QCOMPARE(bass->geometry(), QRect(81, 46, 136, 45));
            QCOMPARE(mid->geometry(), QRect(81, 100, 136, 45));
            QCOMPARE(treble->geometry(), QRect(81, 160, 136, 45));
            QCOMPARE(bass->titleLabel()->text(), QStringLiteral("低音增强"));
            QCOMPARE(bass->value(), 0.0f);
            QCOMPARE(treble->value(), 5.0f);
            bass->field()->setFocus();
            // Selecting the old text lets the typed 3 replace it instead of being added to it.
            // Return then commits the value, which is what sends the four writes.
            bass->field()->selectAll();
            QTest::keyClicks(bass->field(), QStringLiteral("3"));
            QTest::keyClick(bass->field(), Qt::Key_Return);
            checked = true;
            static_cast<DialogReset*>(dialog)->closeButton->click();
        });
        QTest::mouseClick(child<QPushButton>("buttonSourceEq"), Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(title->toneCode(0), 150);
        QCOMPARE(rec.requests.size(), 4);
        QVector<int> ids;
        for (const TitleRecorder::Request& r : rec.requests) {
            ids << r.id;
            QCOMPARE(int(std::uint8_t(r.data[4])), 150);
        }
        QCOMPARE(ids, QVector<int>({524, 527, 530, 533}));
        // The editor is gone after it closed.
        QTRY_VERIFY(title->findChildren<DialogReset*>().isEmpty());
    }

    // ------------------------------------------------------------ scenes

    void recallAndStore()
    {
        action("actionRecall6")->trigger();
        // The order matters: the interface is reset, then the scene is written, and the request to
        // read everything back comes last, so that the values read belong to the new scene.
        QCOMPARE(rec.events, QStringList({"resetUI", "data:6", "system:7"}));
        QCOMPARE(rec.requests[0].dataType, int(DATA_TYPE_SCENE));
        QCOMPARE(rec.requests[0].cmd, int(CMD_WRITE));
        // The first byte is the scene number. The length is passed explicitly because the zero
        // bytes would otherwise end the string.
        QCOMPARE(rec.requests[0].data.left(4), QByteArray("\x06\x00\x00\x00", 4));
        QCOMPARE(rec.systems[0].category, CATEGORY_READ_ALL);
        QVERIFY(!rec.systems[0].isEmit);

        rec.clear();
        action("actionSave3")->trigger();
        QCOMPARE(rec.events, QStringList({"data:6"}));
        // Storing uses the same parameter with the top bit set: 0x80 + 3 = 0x83. No reset and no
        // read follow, since the values on show are the ones being stored.
        QCOMPARE(rec.requests[0].data.left(4), QByteArray("\x83\x00\x00\x00", 4));
    }

    void presetMark()
    {
        // Looks through every action of the title bar for the check mark, so a mark on the wrong
        // entry, or one left behind on an earlier entry, shows up in the list too.
        auto marked = [this] {
            QStringList out;
            for (QAction* a : title->findChildren<QAction*>())
                if (a->text().contains(QChar(0x221A)))
                    out << a->objectName() + ":" + a->text();
            return out;
        };
        title->setCurrentPreset(2);
        // Setting the same preset twice must not add a second mark to its text.
        title->setCurrentPreset(2);
        QCOMPARE(marked(), QStringList({"actionRecall2:  2 √"}));
        title->setCurrentPreset(6);
        QCOMPARE(marked(), QStringList({"actionRecall6:  6 √"}));
        title->setCurrentPreset(0);
        QVERIFY(marked().isEmpty());
        title->setCurrentPreset(5);
        // There are six presets. 7 takes the mark away just as 0 does, and the entry that had it
        // gets its plain text back without a trailing space.
        title->setCurrentPreset(7);
        QVERIFY(marked().isEmpty());
        QCOMPARE(action("actionRecall5")->text(), QStringLiteral("  5"));
    }

    // ------------------------------------------------------------ files

    void fileNames_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        const int open = FileDialogs::Open;
        const int save = FileDialogs::Save;
        const QString all = "*.datAll;";
        // An export name gets the suffix unless it already contains it somewhere, with case
        // respected: a.datAll.bak stays as it is, while a.DATALL becomes a.DATALL.datAll. For mode
        // files the text looked for is .dat, which m.datAll contains. Import names are passed on
        // as chosen, and an empty answer means cancelled and sends nothing.
        QTest::newRow("export, suffix added") << "actionExportAll" << "/tmp/car" << "export:/tmp/car.datAll" << save
                                              << "保存" << all;
        QTest::newRow("export, suffix kept") << "actionExportAll" << "/tmp/car.datAll" << "export:/tmp/car.datAll"
                                             << save << "保存" << all;
        QTest::newRow("export, suffix inside") << "actionExportAll" << "/tmp/a.datAll.bak"
                                               << "export:/tmp/a.datAll.bak" << save << "保存" << all;
        QTest::newRow("export, upper case") << "actionExportAll" << "/tmp/a.DATALL" << "export:/tmp/a.DATALL.datAll"
                                            << save << "保存" << all;
        QTest::newRow("export, cancelled") << "actionExportAll" << "" << "" << save << "保存" << all;
        QTest::newRow("import, as chosen") << "actionImportAll" << "/tmp/some file" << "import:/tmp/some file"
                                           << open << "选择" << "DATA(*.datAll)";
        QTest::newRow("import, cancelled") << "actionImportAll" << "" << "" << open << "选择" << "DATA(*.datAll)";
        QTest::newRow("mode export, suffix added") << "actionExport" << "/tmp/m" << "save:/tmp/m.dat" << save
                                                   << "保存" << "*.dat;";
        QTest::newRow("mode export, .datAll kept") << "actionExport" << "/tmp/m.datAll" << "save:/tmp/m.datAll"
                                                   << save << "保存" << "*.dat;";
        QTest::newRow("mode export, cancelled") << "actionExport" << "" << "" << save << "保存" << "*.dat;";
        QTest::newRow("mode import, .sce") << "actionImport" << "/tmp/s.sce" << "load:/tmp/s.sce" << open << "选择"
                                           << "DATA(*.dat *.sce)";
        QTest::newRow("mode import, cancelled") << "actionImport" << "" << "" << open << "选择"
                                                << "DATA(*.dat *.sce)";
    }

    void fileNames()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, answer);
        QFETCH(QString, event);
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        int asked = 0;
        FileDialogs::setAnswerer([&](FileDialogs::Mode m, const QString& c, const QString& dir, const QString& f) {
            ++asked;
            // On failure QCOMPARE and QVERIFY execute a plain return, which would not compile in a
            // lambda that returns a QString. The inner lambda returns nothing and takes the
            // checks; the answer is given in either case.
            [&] {
                QCOMPARE(int(m), mode);
                QCOMPARE(c, caption);
                QVERIFY(dir.isEmpty());
                QCOMPARE(f, filter);
            }();
            return answer;
        });
        action(actionName.toLatin1())->trigger();
        // Exactly one dialog per trigger: none would mean that the action is not wired, two that
        // it is wired twice.
        QCOMPARE(asked, 1);
        QCOMPARE(rec.events, event.isEmpty() ? QStringList() : QStringList({event}));
    }

    // ------------------------------------------------------------ language

    void languageBothWays()
    {
        auto texts = [this] {
            return QStringList({child<Label>("labelLowSource")->text(), child<Label>("labelHighSource")->text(),
                                child<QPushButton>("buttonOptions")->text(), child<QPushButton>("buttonScenes")->text(),
                                child<QPushButton>("buttonRoute")->text(), child<QPushButton>("buttonSourceEq")->text(),
                                child<Combobox>("comboLowSource")->itemText(0),
                                child<Combobox>("comboHighSource")->itemText(1), action("actionFactoryReset")->text(),
                                action("actionRecall")->text(), action("actionNoiseGate")->text()});
        };
        const QStringList chinese = texts();
        const QStringList english({"Low Source", "High Source", " Opt", " Scene", "Route", "Input", " H/L Level",
                                   " Usb disk", "  Factory Reset", "  Load", "  Noise gate threshold"});
        // A selection other than the first item, made without a write. It shows whether changing
        // the item texts resets the index.
        child<Combobox>("comboLowSource")->setCurrentIndexSilent(2);

        action("actionEnglish")->trigger();
        QCOMPARE(rec.events, QStringList({"language:0"}));
        QCOMPARE(texts(), english);
        QCOMPARE(child<Combobox>("comboLowSource")->currentIndex(), 2);
        // The plain entries stay as they are.
        QCOMPARE(action("actionChinese")->text(), QStringLiteral("  中文"));
        QCOMPARE(action("actionRecall3")->text(), QStringLiteral("  3"));

        // Choosing English a second time must change nothing and must not stack a second
        // translator, as the single return to Chinese below has to undo both.
        action("actionEnglish")->trigger();
        QCOMPARE(texts(), english);
        action("actionChinese")->trigger();
        QCOMPARE(rec.events, QStringList({"language:0", "language:0", "language:1"}));
        QCOMPARE(texts(), chinese);
        // English twice, Chinese once: no translator is left installed.
        QCOMPARE(QCoreApplication::translate("WidgetTitle", "低优先级音源"), QStringLiteral("低优先级音源"));
        QCOMPARE(child<Combobox>("comboLowSource")->currentIndex(), 2);
        QVERIFY(rec.requests.isEmpty());
    }

    // Without the compiled-in translation the window stays Chinese and says so,
    // also after English was shown once.
    void missingTranslation()
    {
        const QString low = child<Label>("labelLowSource")->text();
        action("actionEnglish")->trigger();
        QCOMPARE(child<Label>("labelLowSource")->text(), QStringLiteral("Low Source"));

        // English has been shown once by now, so the failure has to go back to Chinese and not
        // just keep what was there before the first switch.
        cleanupTranslationResource();
        QVERIFY(!QFile::exists(QLatin1String(ENGLISH_TRANSLATION_FILE)));
        // Has to be announced before the trigger. It also makes the message compulsory: the test
        // fails if it does not come.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("English translation.*could not be loaded"));
        action("actionEnglish")->trigger();
        // Restored before the comparisons below, because a failing one leaves the function at once
        // and would keep the translation away from the tests that follow.
        initTranslationResource();
        // The first entry belongs to the switch at the start. With the file gone the same action
        // reports 1, Chinese, and does not report 0 first.
        QCOMPARE(rec.events, QStringList({"language:0", "language:1"}));
        QCOMPARE(child<Label>("labelLowSource")->text(), low);
        QCOMPARE(QCoreApplication::translate("WidgetTitle", "低优先级音源"), low);

        // With the file back, English works again.
        action("actionEnglish")->trigger();
        QCOMPARE(child<Label>("labelLowSource")->text(), QStringLiteral("Low Source"));
    }

    // ------------------------------------------------------------ logo

    // The empty slot is part of the program file: marker, count 0 and the
    // whole zero-filled area.
    void logoAreaInTheBinary()
    {
        // Reads the file on disk and not the memory of the process, so what logoSlot() writes to
        // the area has no influence here.
        QFile exe(QCoreApplication::applicationFilePath());
        QVERIFY(exe.open(QIODevice::ReadOnly));
        const QByteArray bytes = exe.readAll();
        const QByteArray marker(reinterpret_cast<const char*>(TitleLogoSlot::kMarker), TitleLogoSlot::kMarkerSize);
        const QByteArray zeros(TitleLogoSlot::kAreaSize - TitleLogoSlot::kMarkerSize, '\0');
        bool found = false;
        // The marker bytes may occur more than once in the program, for example where the constant
        // itself is stored. The search goes on from one byte further until it finds an occurrence
        // followed by the whole run of zeros, or none is left.
        for (int at = bytes.indexOf(marker); at >= 0 && !found; at = bytes.indexOf(marker, at + 1))
            found = bytes.mid(at + TitleLogoSlot::kMarkerSize, zeros.size()) == zeros;
        QVERIFY(found);
    }

    void logoFromResourcesWhenEmpty()
    {
        // Scaled with the same size and the fast method, because the comparison below is exact to
        // the pixel. Both sides are then brought to one format, as images in different formats
        // never compare equal.
        const QImage expected = QPixmap::fromImage(QImage(":/res/img/VT40A_PC/logo.png"))
                                    .scaled(180, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .toImage();
        title->changeLogo();
        QVERIFY(child<Label>("labelLogo")->autoFillBackground());
        QCOMPARE(logoBackground().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
        // After a resize the logo fills the label's new size.
        title->resize(2400, 110);
        // The title bar doubles from 1200 by 55 to 2400 by 110, and the label with it, from 180 by
        // 48 to 360 by 96. A background left at the old size would be repeated as tiles.
        QCOMPARE(child<Label>("labelLogo")->size(), QSize(360, 96));
        QCOMPARE(logoBackground().size(), QSize(360, 96));
    }

    void logoSlot_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("used");
        // -1 stands for the real size of the PNG, which is known only once logoSlot() has encoded
        // it. The other rows claim a count of their own: two that do not fit the area, and one
        // that fits but covers 64 bytes that are no picture.
        QTest::newRow("image") << -1 << true << true;
        QTest::newRow("count over the area") << TitleLogoSlot::kCapacity + 1 << true << false;
        QTest::newRow("count far over the area") << 0x7FFFFFFF << true << false;
        QTest::newRow("no image") << 64 << false << false;
    }

    void logoSlot()
    {
        QFETCH(int, count);
        QFETCH(bool, image);
        QFETCH(bool, used);
        QImage red(8, 4, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        if (!image)
            png = QByteArray(64, '\x5A');
        const std::uint32_t n = count < 0 ? std::uint32_t(png.size()) : std::uint32_t(count);

        std::uint8_t* area = TitleLogoSlot::area();
        // The count follows the marker at offset 6 as four bytes, lowest first: 64 is stored as 40
        // 00 00 00 and 0x7FFFFFFF as FF FF FF 7F.
        for (int i = 0; i < 4; ++i)
            area[6 + i] = std::uint8_t(n >> (8 * i));
        // Copies the bytes that exist, whatever the count claims, so the rows with an excessive
        // count do not write past the area themselves.
        std::memcpy(area + TitleLogoSlot::kHeaderSize, png.constData(), size_t(png.size()));
        title->changeLogo();
        // Taken before the slot is emptied and before any comparison. The slot belongs to the
        // process and not to the title bar, so a comparison that failed earlier would leave the
        // picture behind for the next rows and tests.
        const QImage shown = logoBackground();
        // Leave the slot empty again.
        std::memset(area + TitleLogoSlot::kMarkerSize, 0, TitleLogoSlot::kAreaSize - TitleLogoSlot::kMarkerSize);

        QCOMPARE(shown.size(), QSize(180, 48));
        // Opposite corners are tested, so a red picture that does not fill the label does not
        // pass. When the slot is refused the label shows the normal logo, which is not red at both
        // corners.
        const bool allRed = shown.convertToFormat(QImage::Format_ARGB32).pixel(0, 0) == qRgb(255, 0, 0)
                            && shown.convertToFormat(QImage::Format_ARGB32).pixel(179, 47) == qRgb(255, 0, 0);
        QCOMPARE(allRed, used);
    }

    // ------------------------------------------------------------ values

    void moduleInfo()
    {
        std::uint8_t block[SYSTEM_BLOCK_SIZE] = {};
        // The values sit at fixed offsets in the block: input gains for high, Bluetooth and USB at
        // 42, 46 and 50, the noise threshold at 54 and the noise-gate state in byte 77. Infinity
        // and NaN must each leave the value held before.
        putValue<float>(block + 42, -3.5f);
        putValue<float>(block + 46, -7.0f);
        putValue<float>(block + 50, std::numeric_limits<float>::infinity());
        putValue<float>(block + 54, std::numeric_limits<float>::quiet_NaN());
        block[77] = 0;
        title->setFirmwareVersion(QStringLiteral("R950-A-VT40B_V1.08"));
        // Setting the version only stores it; the label takes it over with the next module info.
        QCOMPARE(child<Label>("labelFirmwareVersion")->text(), QString());
        title->updateModuleInfo(block);
        QCOMPARE(child<Label>("labelFirmwareVersion")->text(), QStringLiteral("R950-A-VT40B_V1.08"));
        QCOMPARE(title->inputGainHigh(), -3.5f);
        QCOMPARE(title->inputGainBluetooth(), -7.0f);
        QCOMPARE(title->inputGainUsb(), 0.0f);  // not a number: ignored
        QVERIFY(!title->hasNoiseThreshold());
        QCOMPARE(title->noiseGate(), 0);

        putValue<float>(block + 54, -48.0f);
        title->updateModuleInfo(block);
        QVERIFY(title->hasNoiseThreshold());
        QCOMPARE(title->noiseThreshold(), -48.0f);
        // The setter applies the same rule as the block: a NaN does not replace -48, while the
        // valid -40.5 after it does.
        title->on_action_11SetUIValue(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(title->noiseThreshold(), -48.0f);
        title->on_action_11SetUIValue(-40.5f);
        QCOMPARE(title->noiseThreshold(), -40.5f);
        // Null blocks have to be accepted and must send nothing.
        title->updateModuleInfo(nullptr);
        title->setSourceStatus(nullptr);
        QVERIFY(rec.events.isEmpty());
    }

    void routeMasks()
    {
        // 0x05 sets bits 0 and 2. The title bar keeps no second copy that could differ: its own
        // getter and the dialog's must agree.
        title->setRouteMask(3, 0x05);
        QCOMPARE(title->routeDialog()->getMask(3), std::uint8_t(0x05));
        QCOMPARE(title->routeMask(3), std::uint8_t(0x05));
        QCOMPARE(title->routeDialog()->parent(), title);

        bool ran = false;
        whenModal([&](QDialog* dialog) {
            // Compares pointers: the button has to run the one dialog the title bar keeps, as a
            // new one would lose the masks.
            ran = dialog == title->routeDialog();
            QCOMPARE(dialog->size(), QSize(514, 300));
            QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
            dialog->reject();
        });
        QTest::mouseClick(child<QPushButton>("buttonRoute"), Qt::LeftButton);
        QVERIFY(ran);
        // Kept for the next run, with its state.
        QCOMPARE(title->routeMask(3), std::uint8_t(0x05));
    }

    // ------------------------------------------------------------ dialogs

    void versionNotices()
    {
        QString shown;
        auto readLine = [&shown](QDialog* dialog) {
            auto* reset = static_cast<DialogReset*>(dialog);
            for (Label* l : dialog->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly))
                if (l != reset->titleLabel)
                    shown = l->text() + "|";
            reset->closeButton->click();
        };
        whenModal(readLine);
        action("actionFirmwareVersion")->trigger();
        QCOMPARE(shown, QStringLiteral("|"));

        title->setFirmwareVersion(QStringLiteral("R950-A-VT40B_V1.08"));
        whenModal(readLine);
        action("actionFirmwareVersion")->trigger();
        QCOMPARE(shown, QStringLiteral("R950-A-VT40B_V1.08|"));

        whenModal(readLine);
        action("actionSoftwareVersion")->trigger();
        QCOMPARE(shown, QStringLiteral("VT40v1.3.2_200401A|"));
        QVERIFY(rec.events.isEmpty());
    }

    void factoryResetCancelled()
    {
        whenModal([](QDialog* dialog) {
            QCOMPARE(dialog->size(), QSize(315, 194));
            // Leaves by the close button, so the reset is never confirmed and nothing may be sent.
            static_cast<DialogReset*>(dialog)->closeButton->click();
        });
        action("actionFactoryReset")->trigger();
        QVERIFY(rec.events.isEmpty());
    }

    void firmwareUpgradeOpensTheDialog()
    {
        bool shown = false;
        whenModal([this, &shown](QDialog* dialog) {
            QVERIFY(qobject_cast<DialogUpgrade*>(dialog));
            QCOMPARE(dialog->parentWidget(), title);
            QCOMPARE(dialog->size(), QSize(350, 140));
            shown = true;
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        });
        action("actionFirmwareUpgrade")->trigger();
        QVERIFY(shown);
        // Once trigger() has returned, no modal dialog may be left that would block the window.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(rec.events.isEmpty());
    }

    void noiseGateSwitch()
    {
        QCOMPARE(title->noiseGate(), 1);
        // The gate starts at 1, so 0 comes first and both steps are real changes.
        for (int value : {0, 1}) {
            whenModal([value](QDialog* dialog) {
                auto* noise = qobject_cast<DialogNoise*>(dialog);
                QVERIFY(noise);
                // Emits the dialog's signal directly instead of clicking its switch; what is
                // tested is the title bar's side, which has to store the value and write it as one
                // byte to parameter 41.
                emit noise->evt_noiseEnable(value);
                dialog->reject();
            });
            action("actionNoiseGate")->trigger();
            QCOMPARE(title->noiseGate(), value);
        }
        QCOMPARE(rec.events, QStringList({"data:41", "data:41"}));
        QCOMPARE(int(rec.requests[0].data[0]), 0);
        QCOMPARE(int(rec.requests[1].data[0]), 1);
        QCOMPARE(rec.requests[0].dataType, int(DATA_TYPE_U8));
        QTRY_VERIFY(title->findChildren<DialogNoise*>().isEmpty());
    }

    // Without a device the automatic setting reads, waits and writes nothing.
    void noiseAutoWithoutAnswer()
    {
        // Shortens the wait from its normal 1000 ms; the message expected below names this time.
        title->setNoiseAutoWait(100);
        title->on_action_11SetUIValue(-50.0f);  // an earlier value is no answer to this read
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no threshold read from the device within 100 ms"));
        title->on_noiseAuto();
        // A single entry: the read went out, and no write followed it.
        QCOMPARE(rec.events, QStringList({"data:18"}));
        QCOMPARE(rec.requests[0].cmd, int(CMD_READ));
        QCOMPARE(rec.requests[0].dataType, int(DATA_TYPE_NONE));
    }

    // An answer during the wait is written back; the wait runs its full time
    // (the real second) on the monotonic clock.
    void noiseAutoWithAnswer()
    {
        QCOMPARE(title->noiseAutoWait(), 1000);
        // The answer comes back as soon as the read has gone out.
        // (The recorder, connected first, has taken and freed the record.)
        connect(title, &Widget::evt_dataChanged, title, [this](RequestData*) {
            const TitleRecorder::Request& r = rec.requests.last();
            // The write that ends the automatic setting has the same id, so the command is checked
            // too; otherwise it would be answered as well. The timer of 0 ms puts the answer into
            // the event loop, where it arrives during the wait and not inside the emit.
            if (r.id == System_Noise && r.cmd == CMD_READ)
                QTimer::singleShot(0, title, [this] { title->on_action_11SetUIValue(-42.5f); });
        });
        QElapsedTimer clock;
        clock.start();
        title->on_noiseAuto();
        // The answer is there almost at once, yet the wait is not cut short by it.
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(rec.events, QStringList({"data:18", "data:18"}));
        QCOMPARE(rec.requests[1].cmd, int(CMD_WRITE));
        QCOMPARE(rec.requests[1].dataType, int(DATA_TYPE_FLOAT));
        QCOMPARE(floatAt(rec.requests[1].data, 0), -42.5f);
    }

    void noiseAutoTitleGoneDuringWait()
    {
        title->setNoiseAutoWait(2000);
        // No context object is given, as the callback destroys the title bar itself and must not
        // depend on it. It runs from the event loop inside the wait, 50 ms into on_noiseAuto().
        QTimer::singleShot(50, [this] {
            host.reset();
            title = nullptr;
        });
        QElapsedTimer clock;
        clock.start();
        // The callback sets the member to null while the call is still running, so the call is
        // made through a copy.
        WidgetTitle* t = title;
        t->on_noiseAuto();
        // Well below the 2000 ms set above: the wait must end when the title bar goes, and
        // on_noiseAuto() must return without touching it.
        QVERIFY(clock.elapsed() < 1900);
        QVERIFY(!title);
    }
};

QTEST_MAIN(tst_title_bar)
#include "tst_title_bar.moc"
