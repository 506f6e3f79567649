// Proportional re-layout of panels and the keyboard focus lists.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include "UIGlobalConfig.h"
#include "Widget.h"

class TestWidgetsLayout : public QObject {
    Q_OBJECT

private slots:
    void relayout_data();
    void relayout();
    void childAddedAfterCapture();
    void placeChildAtAnotherSize_data();
    void placeChildAtAnotherSize();
    void nestedPanelsScaleThroughTheirOwnResize();
    void nonWidgetChildrenAndWindowsAreIgnored();
    void relayoutDisabled();
    void captureTwiceKeepsRatios();
    void recordHoldsCapturedSizeAndFont();
    void zeroSizedPanelRecordsChildrenLater();
    void styleSheetBackgroundIsPainted();

    void focusPageOrder();
    void focusNextAndPrevious();
    void focusMissingPages();
    void focusDuplicateAndClickedField();
    void focusAddToAllPages();
    void focusSkipsDeletedWidgets();

private:
    // Empties the current list and the staging lists.
    static void freshLists() { UIGlobalConfig::instance()->storeFocusPage(-1); }

    // A shown, active window with n line edits.
    struct FocusWindow {
        QWidget window;
        QList<QWidget*> fields;
        explicit FocusWindow(int n)
        {
            for (int i = 0; i < n; ++i) {
                auto* e = new QLineEdit(&window);
                e->setObjectName(QStringLiteral("f%1").arg(i));
                e->setGeometry(0, 22 * i, 100, 20);
                fields << e;
            }
            window.resize(120, 22 * n + 10);
            window.show();
            QApplication::setActiveWindow(&window);
        }
    };
};

void TestWidgetsLayout::relayout_data()
{
    QTest::addColumn<QRect>("child");
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("grow by half") << QRect(100, 50, 200, 100) << QSize(1800, 1050) << QRect(150, 75, 300, 150);
    QTest::newRow("exact halves round up") << QRect(101, 51, 201, 101) << QSize(600, 350) << QRect(51, 26, 101, 51);
    // Position and size are rounded separately: 1.5 -> 2 and 4.5 -> 5, so the
    // right edge is 6, not round(1.5 + 4.5) - 1 = 5.
    QTest::newRow("separate rounding") << QRect(1, 1, 3, 3) << QSize(1800, 1050) << QRect(2, 2, 5, 5);
    QTest::newRow("fractions truncate") << QRect(7, 3, 13, 9) << QSize(1000, 600) << QRect(6, 3, 11, 8);
    QTest::newRow("whole panel to one pixel") << QRect(0, 0, 1200, 700) << QSize(1, 1) << QRect(0, 0, 1, 1);
    QTest::newRow("tiny growth keeps pixels") << QRect(300, 200, 1, 1) << QSize(1201, 701) << QRect(300, 200, 1, 1);
}

void TestWidgetsLayout::relayout()
{
    QFETCH(QRect, child);
    QFETCH(QSize, newSize);
    QFETCH(QRect, expected);

    Widget panel;
    panel.resize(1200, 700);
    auto* c = new QWidget(&panel);
    c->setGeometry(child);
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    panel.resize(newSize);
    QCOMPARE(c->geometry(), expected);

    // Back to the design size: the recorded ratios give the original back.
    panel.resize(1200, 700);
    QCOMPARE(c->geometry(), child);
}

void TestWidgetsLayout::childAddedAfterCapture()
{
    Widget panel;
    panel.resize(1200, 700);
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    auto* late = new QWidget(&panel);
    late->setGeometry(100, 50, 200, 100);
    QVERIFY(!Widget::layoutRecord(late, nullptr));

    panel.resize(1800, 1050);
    QCOMPARE(late->geometry(), QRect(100, 50, 200, 100));
    RadioUSerData record;
    QVERIFY(Widget::layoutRecord(late, &record));
    QCOMPARE(record.xRatio, 100.0 / 1800);
    QCOMPARE(record.widthRatio, 200.0 / 1800);

    panel.resize(900, 525);
    QCOMPARE(late->geometry(), QRect(50, 25, 100, 50));
}

void TestWidgetsLayout::placeChildAtAnotherSize_data()
{
    QTest::addColumn<QSize>("present");   // the panel's size when the child is placed
    QTest::addColumn<QRect>("expected");  // where the child goes at that size

    QTest::newRow("design size") << QSize(692, 233) << QRect(303, 30, 87, 203);
    QTest::newRow("enlarged by half") << QSize(1038, 350) << QRect(455, 45, 131, 305);
    QTest::newRow("reduced") << QSize(577, 200) << QRect(253, 26, 73, 174);
    QTest::newRow("odd size") << QSize(1109, 311) << QRect(486, 40, 139, 271);
}

void TestWidgetsLayout::placeChildAtAnotherSize()
{
    QFETCH(QSize, present);
    QFETCH(QRect, expected);

    // Given in pixels of the design size, placed at any size: the ratios are
    // those of the design pixels, so every later size, the design size too,
    // gets the same place.
    Widget panel;
    panel.resize(present);
    auto* c = new QWidget(&panel);
    c->setGeometry(0, 30, 87, 203);
    panel.show();
    panel.placeChild(c, QRect(303, 30, 87, 203), QSize(692, 233));
    QCOMPARE(c->geometry(), expected);
    RadioUSerData record;
    QVERIFY(Widget::layoutRecord(c, &record));
    QCOMPARE(record.xRatio, 303.0 / 692);
    QCOMPARE(record.heightRatio, 203.0 / 233);
    panel.resize(692, 233);
    QCOMPARE(c->geometry(), QRect(303, 30, 87, 203));
    panel.resize(1384, 466);
    QCOMPARE(c->geometry(), QRect(606, 60, 174, 406));
}

void TestWidgetsLayout::nestedPanelsScaleThroughTheirOwnResize()
{
    Widget window;
    window.resize(1200, 700);
    auto* page = new Widget(&window);
    page->setGeometry(0, 100, 600, 350);
    auto* control = new QWidget(page);
    control->setGeometry(60, 35, 120, 70);
    window.show();
    window.captureLayout();
    QVERIFY(Widget::layoutRecord(control, nullptr));

    window.resize(2400, 1400);
    QCOMPARE(page->geometry(), QRect(0, 200, 1200, 700));
    QCOMPARE(control->geometry(), QRect(120, 70, 240, 140));
}

void TestWidgetsLayout::nonWidgetChildrenAndWindowsAreIgnored()
{
    Widget panel;
    panel.resize(1200, 700);
    auto* timer = new QTimer(&panel);
    auto* dialog = new QDialog(&panel);
    dialog->setGeometry(400, 300, 200, 100);
    auto* c = new QWidget(&panel);
    c->setGeometry(100, 50, 200, 100);
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    QVERIFY(!timer->property("vt40LayoutRecord").isValid());
    QVERIFY(!Widget::layoutRecord(dialog, nullptr));

    panel.resize(600, 350);
    QCOMPARE(c->geometry(), QRect(50, 25, 100, 50));
    // A dialog's position is on the screen, not in the panel: not scaled.
    QCOMPARE(dialog->geometry(), QRect(400, 300, 200, 100));
}

void TestWidgetsLayout::relayoutDisabled()
{
    Widget panel;
    panel.relayoutEnabled = false;
    panel.resize(1200, 700);
    auto* c = new QWidget(&panel);
    c->setGeometry(100, 50, 200, 100);
    panel.show();
    panel.resize(1800, 1050);
    panel.resize(600, 350);
    QCOMPARE(c->geometry(), QRect(100, 50, 200, 100));
    QVERIFY(!Widget::layoutRecord(c, nullptr));
}

void TestWidgetsLayout::captureTwiceKeepsRatios()
{
    Widget panel;
    panel.resize(1200, 700);
    auto* c = new QWidget(&panel);
    c->setGeometry(7, 3, 13, 9);
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    RadioUSerData first;
    QVERIFY(Widget::layoutRecord(c, &first));
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    RadioUSerData second;
    QVERIFY(Widget::layoutRecord(c, &second));
    QCOMPARE(second.xRatio, first.xRatio);
    QCOMPARE(second.yRatio, first.yRatio);
    QCOMPARE(second.widthRatio, first.widthRatio);
    QCOMPARE(second.heightRatio, first.heightRatio);
}

void TestWidgetsLayout::recordHoldsCapturedSizeAndFont()
{
    RadioUSerData fresh;
    QCOMPARE(fresh.capturedWidth, -1);
    QCOMPARE(fresh.capturedHeight, -1);
    QCOMPARE(fresh.xRatio, 0.0);

    Widget panel;
    panel.resize(1200, 700);
    auto* c = new QWidget(&panel);
    QFont f = c->font();
    f.setPixelSize(17);
    c->setFont(f);
    c->setGeometry(10, 20, 30, 40);
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    RadioUSerData record;
    QVERIFY(Widget::layoutRecord(c, &record));
    QCOMPARE(record.capturedWidth, 30);
    QCOMPARE(record.capturedHeight, 40);
    QCOMPARE(record.fontPixelSize, 17);
    QCOMPARE(record.yRatio, 20.0 / 700);
}

void TestWidgetsLayout::zeroSizedPanelRecordsChildrenLater()
{
    Widget panel;
    panel.resize(0, 0);
    auto* c = new QWidget(&panel);
    c->setGeometry(10, 10, 20, 20);
    panel.show();  // a hidden widget gets its resize events only when shown
    panel.captureLayout();
    QVERIFY(!Widget::layoutRecord(c, nullptr));
    panel.resize(100, 100);
    QCOMPARE(c->geometry(), QRect(10, 10, 20, 20));
    panel.resize(200, 200);
    QCOMPARE(c->geometry(), QRect(20, 20, 40, 40));
}

void TestWidgetsLayout::styleSheetBackgroundIsPainted()
{
    Widget panel;
    panel.resize(40, 30);
    panel.setStyle(QStringLiteral("Widget { background-color: rgb(200, 10, 20); }"));
    const QImage image = panel.grab().toImage();
    QCOMPARE(QColor(image.pixel(20, 15)), QColor(200, 10, 20));

    // A plain QWidget subclass registered under another name is not selected.
    WidgetPF other;
    other.resize(40, 30);
    other.setStyleSheet(QStringLiteral("Widget { background-color: rgb(200, 10, 20); }"));
    QVERIFY(QColor(other.grab().toImage().pixel(20, 15)) != QColor(200, 10, 20));
}

void TestWidgetsLayout::focusPageOrder()
{
    freshLists();
    FocusWindow w(9);
    auto* ui = UIGlobalConfig::instance();
    const QList<QWidget*>& f = w.fields;
    // Bands (a1,b1,c1), (a2,b2,c2), (a3,b3,c3).
    ui->addFocusParts({f[0], f[1], f[2]}, false);
    ui->addFocusParts({f[3], f[4], f[5]}, false);
    ui->addFocusParts({f[6], f[7], f[8]}, true);
    QCOMPARE(ui->currentFocusList(), (QList<QWidget*>{f[0], f[3], f[6], f[1], f[4], f[7], f[2], f[5], f[8]}));
    ui->storeFocusPage(101);
    QVERIFY(ui->currentFocusList().isEmpty());
    QCOMPARE(ui->focusPage(101).size(), 9);

    // The staging lists were emptied too.
    ui->addFocusParts({f[8], f[7], f[6]}, true);
    QCOMPARE(ui->currentFocusList(), (QList<QWidget*>{f[8], f[7], f[6]}));
    ui->storeFocusPage(102);
}

void TestWidgetsLayout::focusNextAndPrevious()
{
    freshLists();
    FocusWindow w(3);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* ui = UIGlobalConfig::instance();
    ui->addFocusParts(w.fields, true);
    ui->storeFocusPage(201);
    ui->loadFocusPage(201);
    QCOMPARE(ui->focusPosition(), 0);

    ui->focusNext();  // position starts at 0: the second widget
    QCOMPARE(QApplication::focusWidget(), w.fields[1]);
    ui->focusNext();
    QCOMPARE(QApplication::focusWidget(), w.fields[2]);
    ui->focusNext();  // past the end: nothing takes focus
    QCOMPARE(ui->focusPosition(), 3);
    QCOMPARE(QApplication::focusWidget(), w.fields[2]);
    ui->focusNext();  // wraps to the first
    QCOMPARE(QApplication::focusWidget(), w.fields[0]);
    QCOMPARE(ui->focusPosition(), 0);
    ui->focusPrevious();  // from the first: the last at once
    QCOMPARE(QApplication::focusWidget(), w.fields[2]);

    ui->focusNext();
    ui->focusNext();
    QCOMPARE(QApplication::focusWidget(), w.fields[0]);

    // From position n (past the end) focusPrevious focuses the last.
    ui->setFocusPosition(w.fields[2]);
    ui->focusNext();
    QCOMPARE(ui->focusPosition(), 3);
    w.fields[0]->setFocus();
    ui->focusPrevious();
    QCOMPARE(QApplication::focusWidget(), w.fields[2]);
}

void TestWidgetsLayout::focusMissingPages()
{
    freshLists();
    FocusWindow w(2);
    auto* ui = UIGlobalConfig::instance();
    ui->addToFocusPage(301, w.fields);
    QVERIFY(ui->focusPage(301).isEmpty());
    ui->loadFocusPage(301);
    QVERIFY(ui->currentFocusList().isEmpty());
    // An empty list focuses nothing, in either direction.
    w.fields[0]->setFocus();
    ui->focusNext();
    ui->focusPrevious();
    ui->focusNext();
    QVERIFY(QApplication::focusWidget() == w.fields[0] || QApplication::focusWidget() == nullptr);
    // loadFocusPage stored an empty page, which addToFocusPage now extends.
    ui->addToFocusPage(301, w.fields);
    QCOMPARE(ui->focusPage(301), w.fields);
    // The current list is a copy: it does not follow the stored page.
    QVERIFY(ui->currentFocusList().isEmpty());
}

void TestWidgetsLayout::focusDuplicateAndClickedField()
{
    freshLists();
    FocusWindow w(3);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* ui = UIGlobalConfig::instance();
    ui->addFocusParts({w.fields[0], w.fields[1], w.fields[2]}, true);
    ui->storeFocusPage(401);
    ui->addToFocusPage(401, {w.fields[1]});
    QCOMPARE(ui->focusPage(401).size(), 4);
    ui->loadFocusPage(401);
    ui->setFocusPosition(w.fields[1]);
    QCOMPARE(ui->focusPosition(), 1);
    ui->setFocusPosition(&w.window);  // not in the list
    QCOMPARE(ui->focusPosition(), 0);
    ui->setFocusPosition(w.fields[2]);
    ui->focusNext();
    QCOMPARE(ui->focusPosition(), 3);
    QCOMPARE(QApplication::focusWidget(), w.fields[1]);
}

void TestWidgetsLayout::focusAddToAllPages()
{
    freshLists();
    FocusWindow w(3);
    auto* ui = UIGlobalConfig::instance();
    ui->addFocusParts({w.fields[0], w.fields[0], w.fields[0]}, true);
    ui->storeFocusPage(501);
    ui->addFocusParts({w.fields[1], w.fields[1], w.fields[1]}, true);
    ui->storeFocusPage(502);
    ui->loadFocusPage(503);  // stores an empty page under 503
    ui->addToAllFocusPages({w.fields[2]});
    QCOMPARE(ui->focusPage(501).size(), 4);
    QCOMPARE(ui->focusPage(501).last(), w.fields[2]);
    QCOMPARE(ui->focusPage(502).last(), w.fields[2]);
    QCOMPARE(ui->focusPage(503), QList<QWidget*>{w.fields[2]});
}

void TestWidgetsLayout::focusSkipsDeletedWidgets()
{
    freshLists();
    FocusWindow w(3);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* ui = UIGlobalConfig::instance();
    ui->addFocusParts(w.fields, true);
    ui->storeFocusPage(601);
    ui->loadFocusPage(601);
    w.fields[0]->setFocus();
    delete w.fields[1];
    ui->focusNext();  // the deleted entry takes nothing and crashes nothing
    QCOMPARE(ui->focusPosition(), 1);
    QCOMPARE(QApplication::focusWidget(), w.fields[0]);
    ui->focusNext();
    QCOMPARE(QApplication::focusWidget(), w.fields[2]);
}

QTEST_MAIN(TestWidgetsLayout)
#include "tst_widgets_layout.moc"
