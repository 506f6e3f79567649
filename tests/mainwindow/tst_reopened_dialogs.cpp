// A dialog that comes back shows its buttons in their normal look, whatever
// the pointer was on when it went: the window system tells a window hidden
// under the pointer nothing, so the button under it would keep its hover
// look. The pointer is moved as the window system moves it (it enters the
// window, moves onto the button, then enters the main window when the dialog
// has gone); a button's look is what it draws.
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowFixture.h"
#include "ModeImageSamples.h"
#include "PushButtonSwitch.h"
#include "SimDeviceState.h"
#include "TestFiles.h"
#include "TestWaits.h"

namespace {

// The pointer enters `window` at `at` (window coordinates), as the window
// system reports it.
void enter(QWidget* window, const QPoint& at)
{
    QEnterEvent event(at, at, window->mapToGlobal(at));
    QCoreApplication::sendEvent(window->windowHandle(), &event);
    QTest::mouseMove(window->windowHandle(), at);
}

QPoint centreIn(QWidget* window, QWidget* button)
{
    return button->mapTo(window, button->rect().center());
}

// The pointer comes to the button from outside its window.
void pointAt(QAbstractButton* button)
{
    QWidget* window = button->window();
    enter(window, QPoint(1, 1));
    QTest::mouseMove(window->windowHandle(), centreIn(window, button));
}

// The dialog is gone: the pointer is over the main window, away from it.
void backToWindow(QWidget* main)
{
    enter(main, QPoint(600, 300));
}

QImage look(QWidget* button)
{
    return button->grab().toImage();
}

}  // namespace

class TestReopenedDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }

    void routing_data();
    void routing();
    void archiveProgress();
};

void TestReopenedDialogs::routing_data()
{
    QTest::addColumn<bool>("byCloseButton");
    QTest::newRow("closed by its x") << true;
    QTest::newRow("Escape over a routing switch") << false;
}

// The routing dialog, closed with the pointer on its close button or on a
// switch of its matrix, and opened again.
void TestReopenedDialogs::routing()
{
    QFETCH(bool, byCloseButton);
    MainWindowRig rig(SimulatedVT40::VT40B, true, 400);
    QVERIFY(rig.connectDevice());
    auto* route = rig.find<QPushButton>(QStringLiteral("buttonRoute"));
    QVERIFY(route);
    const int writesBefore = rig.parameterWrites().size();

    QString buttonName;
    QImage normal;
    bool hoverShown = false;
    const bool opened = withModal<QDialog>([route] { route->click(); }, [&](QDialog* dialog) {
        QAbstractButton* button = dialog->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
        if (!byCloseButton)
            button = dialog->findChildren<PushButtonSwitch*>().value(0);
        if (!button)
            return dialog->reject();
        buttonName = button->objectName();
        normal = look(button);
        pointAt(button);
        hoverShown = button->underMouse() && look(button) != normal;
        if (byCloseButton)
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, centreIn(dialog, button));
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(opened);
    QVERIFY2(!buttonName.isEmpty(), "no button to point at");
    QVERIFY2(hoverShown, "the button shows no hover look under the pointer");
    backToWindow(&rig.window());

    bool normalAgain = false;
    bool underMouse = true;
    QVERIFY(withModal<QDialog>([route] { route->click(); }, [&](QDialog* dialog) {
        auto* button = dialog->findChild<QAbstractButton*>(buttonName);
        if (button) {
            underMouse = button->underMouse();
            normalAgain = look(button) == normal;
        }
        dialog->reject();
    }));
    QVERIFY2(normalAgain, qPrintable(buttonName + QStringLiteral(" keeps its hover look")));
    QVERIFY(!underMouse);
    QVERIFY(rig.drain(kWaitMs));
    QCOMPARE(rig.parameterWrites().size(), writesBefore);
}

// The archive progress: a failed import is closed with its cancel button;
// the next failed import shows that button in its normal look.
void TestReopenedDialogs::archiveProgress()
{
    MainWindowRig rig(SimulatedVT40::VT40B, true, 400);
    QVERIFY(rig.connectDevice());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("presets.datAll"));
    QVERIFY(writeFile(path, ModeSample::archive(3)));
    QProgressDialog* progress = rig.window().progressDialog();
    auto* cancel = rig.find<QPushButton>(QStringLiteral("pushButtonProgressCancel"));
    QVERIFY(progress && cancel);

    const auto failedImport = [&] {
        rig.device().setTargetFaultAt(0, SimLayout::kAddrArchive, 1, SimulatedVT40::TargetFault::Refused);
        triggerWithFile(rig, "actionImportAll", path);
        return QTest::qWaitFor([&] { return !rig.window().transferRunning() && cancel->isEnabled(); }, kWaitMs)
            && progress->isVisible();
    };

    QVERIFY(failedImport());
    const QImage normal = look(cancel);
    pointAt(cancel);
    QVERIFY(cancel->underMouse());
    QVERIFY2(look(cancel) != normal, "the cancel button shows no hover look under the pointer");
    QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {}, centreIn(progress, cancel));
    QVERIFY(!progress->isVisible());
    backToWindow(&rig.window());

    QVERIFY(failedImport());
    QVERIFY2(look(cancel) == normal, "the cancel button keeps its hover look");
    QVERIFY(!cancel->underMouse());
    QTest::mouseClick(cancel, Qt::LeftButton);
}

QTEST_MAIN(TestReopenedDialogs)
#include "tst_reopened_dialogs.moc"
