// One channel page on its own: the editors built in the order the graph
// needs, their wiring through the page, the graphic/parametric mode, the
// refresh on showing and the keyboard focus list.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QSignalSpy>

#include "CurveDataManager.h"
#include "DeviceRecords.h"
#include "InfoShowGroup.h"
#include "Label.h"
#include "PushButtonEQ.h"
#include "PushButtonSwitch.h"
#include "RecordSink.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetBalanceShow.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetPass.h"
#include "WidgetTop.h"

namespace {

// Takes every record the page hands up and frees it.
struct Sink {
    // Copies of the records in arrival order, so last() is the newest value sent and an unchanged
    // size means nothing went out.
    QList<RequestData> writes;
    int functions = 0;

    // The page is sender and context, so the connections end with it. The lambdas hold this sink's
    // address: don't copy or move the sink once attached. Each record arrives as a pointer the
    // receiver owns, so it is copied, or just counted, before being deleted.
    void attach(WidgetTop* page)
    {
        QObject::connect(page, &Widget::evt_dataChanged, page, [this](RequestData* data) {
            writes.append(*data);
            delete data;
        });
        QObject::connect(page, &Widget::evt_systemFunc, page, [this](SystemData* data, bool) {
            ++functions;
            delete data;
        });
    }
    // Picks the records of one parameter and keeps their order, so the last entry is the state a
    // drag ended on.
    QList<RequestData> to(int id) const
    {
        QList<RequestData> out;
        for (const RequestData& r : writes)
            if (r.id == id)
                out.append(r);
        return out;
    }
};

// A page in a window with room for it, shown.
struct PageWindow {
    // Owns the page as its child widget, which is why the plain pointer below is not deleted here.
    QWidget host;
    WidgetTop* page;
    Sink sink;

    // The 8-pixel offset leaves the 1184x404 page an equal margin on every side: 1200 - 16 and 420
    // - 16. The sink is attached before show(), so a record sent by the first showing is counted
    // too.
    PageWindow(int ch, int bands)
    {
        host.resize(1200, 420);
        page = new WidgetTop(channelBase(ch), ch, bands, &host);
        page->move(8, 8);
        sink.attach(page);
        host.show();
    }
    WidgetOnPainting* graph() const { return page->curve()->m_painting; }
    // The cast is needed because this method is const while Qt 5's mapTo() takes a non-const
    // parent; nothing is changed through it.
    QPoint inWindow(QWidget* w) const { return w->mapTo(const_cast<QWidget*>(&host), w->rect().center()); }
    // Sends the events to the native window, so Qt finds the widget under the cursor as it does
    // for a real mouse. The start is taken once, before the press, because the handle moves along
    // during the drag. Four steps cover the way: a delta of (0, -20) passes -5, -10, -15 and -20.
    // The host must be shown first, or it may have no window handle.
    void drag(QWidget* w, QPoint delta)
    {
        QWindow* window = host.windowHandle();
        const QPoint start = inWindow(w);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(window, start + delta * i / 4);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + delta);
    }
};


}  // namespace

// The curve model and the focus lists are singletons that outlive each page. The drag tests
// therefore compare a record with the model's present value, not with a fixed number.
class tst_channelpage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        loadStyleSheets();
    }

    // Two band counts show that the handles follow the constructor's argument: with the two
    // crossover points, 31 bands give 33 handles and 15 give 17.
    void wholePage_data()
    {
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("bands");
        QTest::newRow("channel 2, 31 bands") << 2 << 31;
        QTest::newRow("channel 6, 15 bands") << 6 << 15;
    }

    // Pins the layout in page coordinates, and checks that each child found by object name is the
    // very widget its accessor returns. Renaming a child therefore breaks this test even if the
    // page looks the same.
    void wholePage()
    {
        QFETCH(int, ch);
        QFETCH(int, bands);
        PageWindow w(ch, bands);
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        WidgetTop* page = w.page;
        QCOMPARE(page->size(), QSize(1184, 404));
        QCOMPARE(page->objectName(), QStringLiteral("widgetTop%1").arg(ch));
        QVERIFY(CurveDataManager::instance()->getCurveData(ch));

        QCOMPARE(page->findChild<WidgetPass*>("pass"), page->pass());
        QCOMPARE(page->pass()->pos(), QPoint(1017, 0));
        QCOMPARE(page->findChild<WidgetCurveConfig*>("curveConfig"), page->curveConfig());
        QCOMPARE(page->curveConfig()->pos(), QPoint(10, 227));
        QCOMPARE(page->findChild<WidgetCurve*>("curve"), page->curve());
        QCOMPARE(page->curve()->pos(), QPoint(13, 10));
        QCOMPARE(page->curve()->size(), QSize(995, 173));
        PushButtonSwitchText* mode = page->findChild<PushButtonSwitchText*>("modeSwitch");
        QCOMPARE(mode, page->modeSwitch());
        QCOMPARE(mode->geometry(), QRect(11, 187, 37, 36));
        // Reads "parametric EQ", the text of the switch while it is off; setBalance() below checks
        // the "graphic EQ" text of the other state.
        QCOMPARE(mode->text(), QStringLiteral("参数\n均衡"));
        QVERIFY(!mode->isTrue());
        QCOMPARE(page->findChild<WidgetBalanceShow*>("balanceShow"), page->balanceShow());
        QCOMPARE(page->balanceShow()->pos(), QPoint(48, 192));
        // The balance strip and the line start at the same point, (48, 192), so just one of them
        // may be shown at a time.
        QVERIFY(page->balanceShow()->isHidden());
        Label* line = page->findChild<Label*>("balanceLine");
        QCOMPARE(line, page->balanceLine());
        QCOMPARE(line->geometry(), QRect(48, 192, 961, 26));
        QVERIFY(line->isVisible());

        // The graph has a handle for every band the panel registered and for
        // both crossover points.
        QCOMPARE(w.graph()->handles().size(), bands + 2);
        for (int k = 1; k <= bands; ++k)
            QVERIFY(page->findChild<PushButtonEQ*>(QStringLiteral("eqHandle%1").arg(k)));
        // Handle names count from 1, so the name one past the last band must not exist.
        QVERIFY(!page->findChild<PushButtonEQ*>(QStringLiteral("eqHandle%1").arg(bands + 1)));
        QVERIFY(page->findChild<PushButtonEQ*>("eqHandleL"));
        QVERIFY(page->findChild<PushButtonEQ*>("eqHandleH"));
        QCOMPARE(w.sink.writes.size(), 0);
    }

    // Splits the channel's focus list at its size less the number of crossover fields. The tail
    // must equal the crossover panel's own list, in the same order, and whatever precedes it must
    // lie inside the band editors.
    void focusListEndsWithCrossoverFields()
    {
        PageWindow w(3, 31);
        const QList<QWidget*> page = UIGlobalConfig::instance()->focusPage(3);
        const QList<QWidget*> pass = w.page->pass()->getUIList();
        // An empty crossover list would match an empty tail and prove nothing; likewise, the next
        // check makes sure the loop has a field to test.
        QVERIFY(!pass.isEmpty());
        QVERIFY(page.size() > pass.size());
        QCOMPARE(page.mid(page.size() - pass.size()), pass);
        for (QWidget* field : page.mid(0, page.size() - pass.size()))
            QVERIFY(w.page->curveConfig()->isAncestorOf(field));
    }

    // A click only reports the new state through the signal, true and then false; switching the
    // view is no parameter change, so no record may leave the page.
    void modeClickAsksTheWindowAndWritesNothing()
    {
        PageWindow w(1, 31);
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        QSignalSpy balance(w.page, &WidgetTop::evt_balanceClicked);
        QTest::mouseClick(w.page->modeSwitch(), Qt::LeftButton);
        QCOMPARE(balance.count(), 1);
        QCOMPARE(balance.first().at(0).toBool(), true);
        QVERIFY(w.page->modeSwitch()->isTrue());
        QTest::mouseClick(w.page->modeSwitch(), Qt::LeftButton);
        QCOMPARE(balance.last().at(0).toBool(), false);
        QCOMPARE(w.sink.writes.size(), 0);
    }

    // Uses isHidden() because isVisible() is false for every child of a host that was never shown.
    // The state is set twice to show that repeating it changes nothing.
    void setBalance()
    {
        // A page never shown follows as well.
        QWidget host;
        auto* page = new WidgetTop(channelBase(4), 4, 31, &host);
        Sink sink;
        sink.attach(page);
        QSignalSpy balance(page, &WidgetTop::evt_balanceClicked);
        WidgetOnPainting* graph = page->curve()->m_painting;
        for (int round = 0; round < 2; ++round) {
            page->setBalance(true);
            QVERIFY(page->modeSwitch()->isTrue());
            QCOMPARE(page->modeSwitch()->text(), QStringLiteral("图示\n均衡"));
            QVERIFY(!page->balanceShow()->isHidden());
            QVERIFY(page->balanceLine()->isHidden());
            // In graphic mode the bands keep their frequencies, so their handles lose sideways
            // movement from the first band to the last; the crossover points stay free to move.
            QVERIFY(graph->handle(1)->isXLocked());
            QVERIFY(graph->handle(31)->isXLocked());
            QVERIFY(!graph->handle(LPF_POINT_ID)->isXLocked());
            QVERIFY(!graph->infoGroup()->leftButton()->isEnabled());
        }
        page->setBalance(false);
        QVERIFY(!page->modeSwitch()->isTrue());
        QVERIFY(page->balanceShow()->isHidden());
        QVERIFY(!page->balanceLine()->isHidden());
        QVERIFY(!graph->handle(1)->isXLocked());
        QVERIFY(graph->infoGroup()->rightButton()->isEnabled());
        // Setting the mode from code must not raise the click signal, or a window answering that
        // signal with setBalance() would be called back.
        QCOMPARE(balance.count(), 0);
        QCOMPARE(sink.writes.size(), 0);
        QCOMPARE(sink.functions, 0);
    }

    void showingRefreshesWithoutWriting()
    {
        PageWindow w(5, 15);
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        CurveDataManager* m = CurveDataManager::instance();
        auto* handle = w.page->findChild<PushButtonEQ*>("eqHandle5");
        w.drag(handle, QPoint(0, -20));
        // The drag has to write something, so that the equal count at the end compares against a
        // sink known to be working.
        const int writes = w.sink.writes.size();
        QVERIFY(writes > 0);
        // A change the page did not see (a linked channel's drag): showing
        // the page refreshes every band from the model, twice when shown
        // twice, and writes nothing.
        CurveInfo moved = *m->pointParams(5, 7);
        // Changes a copy and stores it straight in the model, so the page gets no edit of its own
        // and can learn the new gain only by refreshing.
        moved.gain = -6.5f;
        m->updatePoint(5, 7, moved);
        QSignalSpy bands(w.page->curveConfig(), &WidgetCurveConfig::evt_ConfigChanged);
        QSignalSpy crossovers(w.page->pass(), &WidgetPass::evt_ConfigPFChanged);
        for (int i = 0; i < 2; ++i) {
            w.page->hide();
            w.page->show();
        }
        // Each showing announces every band and both crossover points once: two showings make 30
        // band signals and 4 crossover signals. The spies start after the drag, so its signals are
        // not counted.
        QCOMPARE(bands.count(), 2 * 15);
        QCOMPARE(crossovers.count(), 2 * 2);
        auto* seven = w.page->findChild<PushButtonEQ*>("eqHandle7");
        WidgetOnPainting* graph = w.graph();
        // y() is the handle's top edge, so half its height is taken off the curve's position for
        // -6.5 dB, with the same cut to whole pixels.
        QCOMPARE(seven->y(), int(graph->curve()->dbToY(-6.5f) - seven->height() / 2));
        QCOMPARE(w.sink.writes.size(), writes);
    }

    void bandDragWritesTheBand()
    {
        PageWindow w(2, 31);
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        CurveDataManager* m = CurveDataManager::instance();
        PushButtonEQ* h = w.page->findChild<PushButtonEQ*>("eqHandle10");
        w.drag(h, QPoint(25, -35));
        const CurveInfo* model = m->pointParams(2, 10);
        // Bands count from 1 on the page but from 0 in the record ids, hence + 9 for band 10.
        const QList<RequestData> band = w.sink.to(channelBase(2) + Channel_EQ_Band + 9);
        QVERIFY(!band.isEmpty());
        QCOMPARE(band.last().dataType, int(DATA_TYPE_PEQ_BAND));
        QCOMPARE(int(band.last().cmd), int(CMD_WRITE));
        // Frequency, gain and Q follow each other four bytes apart, starting at byte 2. The
        // comparison is exact because the last record must carry the very floats the model ended
        // with.
        QCOMPARE(floatAt(band.last(), 2), model->freq);
        QCOMPARE(floatAt(band.last(), 6), model->gain);
        QCOMPARE(floatAt(band.last(), 10), model->q);
    }

    void crossoverDragWritesTheFilter()
    {
        PageWindow w(1, 31);
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        PushButtonEQ* low = w.page->findChild<PushButtonEQ*>("eqHandleL");
        // Moves the point down as well as left: only the frequency may follow, and the gain check
        // at the end shows that the 30 pixels downwards were ignored.
        w.drag(low, QPoint(-200, 30));
        const CurveInfo* model = CurveDataManager::instance()->pointParams(1, LPF_POINT_ID);
        const QList<RequestData> filter = w.sink.to(channelBase(1) + Channel_LPF);
        QVERIFY(!filter.isEmpty());
        QCOMPARE(filter.last().dataType, int(DATA_TYPE_CROSSOVER));
        QCOMPARE(floatAt(filter.last(), 0), model->freq);
        QCOMPARE(model->gain, 0.0f);
    }
};

QTEST_MAIN(tst_channelpage)
#include "tst_channelpage.moc"
