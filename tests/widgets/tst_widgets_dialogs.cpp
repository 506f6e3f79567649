// The dialog frame, the three message layouts (driven by a timer, as a user
// would answer them), the plain widgets and the band legend.
#include <QApplication>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

#include "Dialog.h"
#include "GlobalConstants.h"
#include "Label.h"
#include "ModalDialogs.h"
#include "StyleSheets.h"
#include "WidgetBalanceShow.h"

namespace {

// Runs `answer` on the message dialog once it is up. A failed check inside
// `answer` still closes the dialog, so the run never hangs.
void whenMessage(std::function<void(DialogReset*)> answer)
{
    // Arm this before the call that opens the dialog. exec and the show functions block until the
    // dialog is answered, so an answer set up afterwards would come too late.
    whenModal<DialogReset>(std::move(answer), 5000, "no message dialog came up");
}

// Returns the buttons in child order, normally the order of creation, and the cases index the
// result by that order. The title strip's closeButton is not of this class, which is why a notice
// yields an empty list.
QList<PushButtonSystem*> buttons(QWidget* dialog)
{
    return dialog->findChildren<PushButtonSystem*>(QString(), Qt::FindDirectChildrenOnly);
}

// The message lines: every Label but the title strip.
QList<Label*> lines(DialogReset* dialog)
{
    // The title strip is itself a Label and a direct child, so only the pointer comparison keeps
    // it out. As with buttons, the order is that of the children, not the position on screen.
    QList<Label*> out;
    for (Label* l : dialog->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (l != dialog->titleLabel)
            out << l;
    }
    return out;
}

// Compares the parts shared by all the message layouts. A failing QCOMPARE returns from this
// helper only: the test is marked failed, but the caller goes on with its next line.
void checkFrame(DialogReset* dialog, int w, int h, const QString& title)
{
    QCOMPARE(dialog->size(), QSize(w, h));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog->styleSheet(), styleDialog);
    QCOMPARE(dialog->titleLabel->geometry(), QRect(0, 0, w, 37));
    QCOMPARE(dialog->titleLabel->text(), title);
    QCOMPARE(dialog->titleLabel->styleSheet(), styleLabelTitleLine);
    // The button is placed from the right edge. At width 315 it starts at 279 and ends before 301,
    // which leaves 14 pixels to its right.
    QCOMPARE(dialog->closeButton->geometry(), QRect(w - 36, 9, 22, 22));
    QCOMPARE(dialog->closeButton->styleSheet(), stylePushButtonTitleDialog_close);
    QVERIFY(dialog->closeButton->text().isEmpty());
}

}  // namespace

class TestWidgetsDialogs : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before the first case and cleanup after every case. A slot
    // ending in _data runs before its namesake and supplies the rows.
    void initTestCase();
    void cleanup();

    void titleBar();
    void notice();
    void confirm_data();
    void confirm();
    void choices_data();
    void choices();
    void parentDestroyedDuringRun();
    void plainInits();
    void balanceLegend();

private:
    // Parent of nearly every dialog here. It outlives the individual cases, so a dialog left
    // behind by one of them is still found among its children in cleanup.
    QWidget owner;
};

void TestWidgetsDialogs::initTestCase()
{
    loadStyleSheets();
    // Many checks compare a widget's sheet with one of these globals. If the sheet failed to load,
    // both sides could be empty and the comparison would pass without proving anything.
    QVERIFY(!styleDialog.isEmpty());
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
}

void TestWidgetsDialogs::cleanup()
{
    // Dialogs are deleted later: let that happen between cases.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The search is recursive, so a leftover dialog at any depth below owner fails the case that
    // has just run.
    QVERIFY(owner.findChildren<DialogReset*>().isEmpty());
}

void TestWidgetsDialogs::titleBar()
{
    DialogReset dialog(&owner);
    DialogReset::initTitleBar(&dialog, QStringLiteral("  提示"), 354, 166, 315, 194, styleDialog, true);
    checkFrame(&dialog, 315, 194, QStringLiteral("  提示"));
    QCOMPARE(dialog.titleLabel->parent(), &dialog);

    // The last argument decides about the window frame: true above gives a frameless dialog, false
    // here leaves the flag unset.
    DialogReset framed(&owner);
    DialogReset::initTitleBar(&framed, QStringLiteral("t"), 0, 0, 200, 100, QString(), false);
    QVERIFY(!(framed.windowFlags() & Qt::FramelessWindowHint));

    // The close button rejects; so does Escape.
    whenMessage([](DialogReset* d) { QTest::mouseClick(d->closeButton, Qt::LeftButton); });
    // The result 0 is QDialog::Rejected. Each whenMessage call serves one run, so it is repeated
    // before the second exec of the same dialog.
    QCOMPARE(dialog.exec(), 0);
    whenMessage([](DialogReset* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), 0);
}

void TestWidgetsDialogs::notice()
{
    // Set only after all the direct checks in the callback have passed, because a failing QCOMPARE
    // returns early. The result cannot show this, as a notice gives 0 however it is closed.
    bool checked = false;
    whenMessage([&checked](DialogReset* d) {
        checkFrame(d, 315, 130, QStringLiteral("  Tips"));
        QVERIFY(buttons(d).isEmpty());
        const QList<Label*> l = lines(d);
        QCOMPARE(l.size(), 1);
        // The height 17 is the last argument of showNotice below. Starting at x 1 with the full
        // width of 315, the line reaches one pixel past the dialog's right edge.
        QCOMPARE(l[0]->geometry(), QRect(1, 72, 315, 17));
        QCOMPARE(l[0]->text(), QStringLiteral("VT40v1.3.2_200401A"));
        QCOMPARE(l[0]->alignment(), Qt::AlignCenter);
        QCOMPARE(l[0]->styleSheet(), styleLabelReset);
        checked = true;
        QTest::mouseClick(d->closeButton, Qt::LeftButton);
    });
    QCOMPARE(DialogReset::showNotice(&owner, QStringLiteral("  Tips"), QStringLiteral("VT40v1.3.2_200401A"), 17),
             0);
    QVERIFY(checked);
}

void TestWidgetsDialogs::confirm_data()
{
    QTest::addColumn<QString>("answer");  // "ok", "cancel", "close", "escape"
    QTest::addColumn<bool>("warning");
    QTest::addColumn<int>("result");
    // Only the confirming button gives 1. The rows also split the two layouts: the first two show
    // the warning line, the last two leave it out.
    QTest::newRow("ok") << "ok" << true << 1;
    QTest::newRow("cancel") << "cancel" << true << 0;
    QTest::newRow("close button") << "close" << false << 0;
    QTest::newRow("escape") << "escape" << false << 0;
}

void TestWidgetsDialogs::confirm()
{
    QFETCH(QString, answer);
    QFETCH(bool, warning);
    QFETCH(int, result);

    whenMessage([answer, warning](DialogReset* d) {
        checkFrame(d, 315, 194, QStringLiteral("  提示"));
        const QList<PushButtonSystem*> b = buttons(d);
        QCOMPARE(b.size(), 2);
        QCOMPARE(b[0]->geometry(), QRect(23, 137, 120, 26));
        QCOMPARE(b[0]->text(), QStringLiteral("确认"));
        QCOMPARE(b[1]->geometry(), QRect(166, 137, 120, 26));
        QCOMPARE(b[1]->text(), QStringLiteral("取消"));
        QCOMPARE(b[0]->styleSheet(), stylePushButtonDialog);
        const QList<Label*> l = lines(d);
        QCOMPARE(l.size(), warning ? 2 : 1);
        // The question comes first in child order although the warning sits above it on screen, at
        // y 60 against 90. Index 0 is therefore the question in both layouts.
        QCOMPARE(l[0]->geometry(), QRect(0, 90, 315, 20));
        QCOMPARE(l[0]->alignment(), Qt::AlignCenter);
        if (warning) {
            QCOMPARE(l[1]->geometry(), QRect(139, 60, 208, 20));
            QCOMPARE(l[1]->text(), QStringLiteral("警告!"));
            // Default alignment: left, unlike the centred question.
            QCOMPARE(l[1]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        if (answer == "ok")
            QTest::mouseClick(b[0], Qt::LeftButton);
        else if (answer == "cancel")
            QTest::mouseClick(b[1], Qt::LeftButton);
        else if (answer == "close")
            QTest::mouseClick(d->closeButton, Qt::LeftButton);
        else
            QTest::keyClick(d, Qt::Key_Escape);
    });
    const int got = DialogReset::showConfirm(&owner, QStringLiteral("  提示"), QStringLiteral("该操作会恢复到出厂时的状态"),
                                             QStringLiteral("确认"), QStringLiteral("取消"),
                                             warning ? QStringLiteral("警告!") : QString());
    QCOMPARE(got, result);
}

void TestWidgetsDialogs::choices_data()
{
    // Both actions return 1, so the result alone cannot tell them apart. The ran column does: each
    // action appends its own digit to the log, and cancelling or closing leaves it empty.
    QTest::addColumn<int>("button");  // 0, 1, 2, or -1 for the close button
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("ran");
    QTest::newRow("first") << 0 << 1 << "1";
    QTest::newRow("second") << 1 << 1 << "2";
    QTest::newRow("cancel") << 2 << 0 << "";
    QTest::newRow("close") << -1 << 0 << "";
}

void TestWidgetsDialogs::choices()
{
    QFETCH(int, button);
    QFETCH(int, result);
    QFETCH(QString, ran);

    QString log;
    bool returned = false;
    // Tells a synchronous action from a late one. returned turns true only after showChoice is
    // back, so an action run during the click stores true here. With no action it stays false,
    // matching an empty ran.
    bool ranBeforeReturn = false;
    whenMessage([button](DialogReset* d) {
        checkFrame(d, 315, 194, QStringLiteral("  Tips"));
        const QList<PushButtonSystem*> b = buttons(d);
        QCOMPARE(b.size(), 3);
        // The three buttons are 84 wide and start 87 apart (28, 115, 202), leaving gaps of 3
        // pixels.
        QCOMPARE(b[0]->geometry(), QRect(28, 130, 84, 26));
        QCOMPARE(b[1]->geometry(), QRect(115, 130, 84, 26));
        QCOMPARE(b[2]->geometry(), QRect(202, 130, 84, 26));
        QCOMPARE(b[2]->text(), QStringLiteral("Cancel"));
        const QList<Label*> l = lines(d);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0]->geometry(), QRect(0, 90, 315, 15));
        if (button >= 0)
            QTest::mouseClick(b[button], Qt::LeftButton);
        else
            QTest::mouseClick(d->closeButton, Qt::LeftButton);
    });
    const int got = DialogReset::showChoice(
        &owner, QStringLiteral("  Tips"), QStringLiteral("Reset which channels?"), QStringLiteral("All"),
        QStringLiteral("Current"), QStringLiteral("Cancel"),
        [&] {
            log += "1";
            ranBeforeReturn = !returned;
        },
        [&] {
            log += "2";
            ranBeforeReturn = !returned;
        });
    returned = true;
    QCOMPARE(got, result);
    QCOMPARE(log, ran);
    // The owner's action runs during the click, before exec returns.
    QCOMPARE(ranBeforeReturn, !ran.isEmpty());
}

void TestWidgetsDialogs::parentDestroyedDuringRun()
{
    // Allocated on the heap because the timer callback deletes it while showNotice is still
    // running. Nothing may touch it after that call.
    auto* parent = new QWidget;
    parent->show();
    // The timer can fire only once an event loop runs, which happens inside showNotice. The
    // callback then waits for an active modal widget, so the parent is not destroyed before the
    // dialog is up.
    QTimer::singleShot(0, [parent] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        delete parent;
    });
    // Losing the parent in the middle of a run has to count as a rejection, hence 0.
    QCOMPARE(DialogReset::showNotice(parent, QStringLiteral("t"), QStringLiteral("m")), 0);
}

void TestWidgetsDialogs::plainInits()
{
    Label label;
    Label::initLabel(&label, QStringLiteral("caption"), 3, 4, 50, 12, styleLabelText);
    QCOMPARE(label.geometry(), QRect(3, 4, 50, 12));
    QCOMPARE(label.text(), QStringLiteral("caption"));
    QCOMPARE(label.styleSheet(), styleLabelText);
    label.setStyle(styleLabelReset);
    QCOMPARE(label.styleSheet(), styleLabelReset);

    PushButtonSystem system;
    PushButtonSystem::initButton(&system, QStringLiteral("OK"), 1, 2, 60, 26, stylePushButtonDialog);
    QCOMPARE(system.geometry(), QRect(1, 2, 60, 26));
    QCOMPARE(system.styleSheet(), stylePushButtonDialog);
    PushButtonTitle title;
    PushButtonTitle::initButton(&title, QString(), 10, 9, 22, 22, stylePushButtonTitleDialog_close);
    QCOMPARE(title.geometry(), QRect(10, 9, 22, 22));

    // The sheets select by class name: Label takes the caption colour, a
    // QLabel (another class name) does not.
    Label styled;
    styled.setStyleSheet(styleLabelReset);
    // These labels are never shown, and a style sheet reaches the palette only when the widget is
    // polished. Without this call the colour read below could still be the default one.
    styled.ensurePolished();
    QLabel plain;
    plain.setStyleSheet(styleLabelReset);
    plain.ensurePolished();
    QCOMPARE(styled.palette().color(QPalette::WindowText), QColor(254, 254, 254));
    QVERIFY(plain.palette().color(QPalette::WindowText) != QColor(254, 254, 254));
}

void TestWidgetsDialogs::balanceLegend()
{
    Widget page;
    page.resize(1000, 100);
    auto* legend = new WidgetBalanceShow(&page);
    QCOMPARE(legend->size(), QSize(961, 26));
    QCOMPARE(legend->styleSheet(), styleWidgetBalanceShow);
    QCOMPARE(legend->backgroundLabel->geometry(), QRect(0, 0, 961, 26));
    QCOMPARE(legend->backgroundLabel->styleSheet(), styleLabelBalancePic);
    // Left edges of the seven bands, unevenly spaced. The last label spans 911 to 975 while the
    // strip's last column is 960, which gives the 15 pixels of overhang checked below.
    const int xs[] = {63, 234, 350, 522, 707, 842, 911};
    const QStringList chinese{"超低音", "低音", "中低音", "中音", "中高音", "高音", "超高音"};
    const QStringList english{"Subwoofer", "Bass", "Mid-Bass", "Mid-Range", "Mid-High", "Treble", "SuTre"};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(legend->bandLabels[i]->geometry(), QRect(xs[i], 6, 65, 16));
        QCOMPARE(legend->bandLabels[i]->text(), chinese[i]);
        QCOMPARE(legend->bandLabels[i]->styleSheet(), styleLabelText);
    }
    // The last label reaches past the strip's right edge, which clips it.
    QCOMPARE(legend->bandLabels[6]->geometry().right() - (legend->width() - 1), 15);

    QTranslator translator;
    QVERIFY(translator.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&translator);
    // The translator has to be installed first, since the texts are looked up when this method
    // runs.
    legend->updateLanguageText();
    for (int i = 0; i < 7; ++i)
        QCOMPARE(legend->bandLabels[i]->text(), english[i]);
    // Without a translator the lookup falls back to the source strings, which are the Chinese
    // names. The loop below also checks that switching back and forth has moved no label.
    QCoreApplication::removeTranslator(&translator);
    legend->updateLanguageText();
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(legend->bandLabels[i]->text(), chinese[i]);
        QCOMPARE(legend->bandLabels[i]->geometry(), QRect(xs[i], 6, 65, 16));
    }

    // Being a Widget, it scales with its page.
    page.show();
    // Records the ratios against the present 1000 by 100 page, so it must come before the resize.
    // The page is shown first because a hidden widget gets its resize events only when shown.
    page.captureLayout();
    page.resize(2000, 200);
    // Both sides of the page double, so 961 by 26 becomes 1922 by 52. The labels follow through
    // the legend's own resize: x 234 becomes 468 and width 65 becomes 130.
    QCOMPARE(legend->geometry(), QRect(0, 0, 1922, 52));
    QCOMPARE(legend->bandLabels[1]->geometry(), QRect(468, 12, 130, 32));
}

// Creates the QApplication before the test object, which the owner member needs because no QWidget
// can be constructed without one.
QTEST_MAIN(TestWidgetsDialogs)
#include "tst_widgets_dialogs.moc"
