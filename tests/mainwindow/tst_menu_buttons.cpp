// A title-bar button that opens a menu shows its normal look once the menu
// has closed with the pointer elsewhere, however the menu was closed: by a
// click outside it, by an entry, or by Escape. While the menu is open it
// takes the pointer's moves, so the window the button is in never learns
// that the pointer left the button. Closed by Escape with the pointer still
// on the button, the button keeps its hover look. Both windows, each of
// their menu buttons.
// The pointer is moved as the window system moves it: its position first,
// then a move reported to the window under it.
#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "AltWindowRig.h"
#include "MainWindowFixture.h"

namespace {

enum Way { Outside, Entry, Escape, EscapeOnButton };

// The pointer goes to `at` (coordinates of `window`): the platform takes the
// position and reports any window it entered or left, then the window gets
// the move (an open menu takes it).
void moveTo(QWidget* window, const QPoint& at)
{
    QCursor::setPos(window->mapToGlobal(at));
    QCoreApplication::processEvents();
    QTest::mouseMove(window->windowHandle(), at);
}

QPoint centreIn(QWidget* window, QWidget* w)
{
    return w->mapTo(window, w->rect().center());
}

QImage look(QWidget* w)
{
    return w->grab().toImage();
}

QAction* entryOf(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

}  // namespace

class TestMenuButtons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }

    void menuClosed_data();
    void menuClosed();
};

void TestMenuButtons::menuClosed_data()
{
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("entryName");  // chosen for Entry; a notice it opens is closed

    const struct {
        const char* tag;
        bool alternate;
        const char* button;
        const char* entry;
    } buttons[] = {
        {"main Options", false, "buttonOptions", "actionSoftwareVersion"},
        {"main Scenes", false, "buttonScenes", "actionExport"},  // the file chooser is cancelled
        {"alternate Options", true, "buttonOptions", "actionSoftwareVersion"},
    };
    const struct {
        const char* tag;
        Way way;
    } ways[] = {{"click outside", Outside},
                {"entry", Entry},
                {"Escape", Escape},
                {"Escape over the button", EscapeOnButton}};
    for (const auto& b : buttons)
        for (const auto& w : ways)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(b.tag, w.tag)))
                << b.alternate << QString(b.button) << int(w.way) << QString(b.entry);
}

void TestMenuButtons::menuClosed()
{
    QFETCH(bool, alternate);
    QFETCH(QString, buttonName);
    QFETCH(int, way);
    QFETCH(QString, entryName);

    std::unique_ptr<MainWindowRig> mainRig;
    std::unique_ptr<AltWindowRig> altRig;
    QPushButton* button = nullptr;
    if (alternate) {
        altRig = std::make_unique<AltWindowRig>();
        QVERIFY(altRig->ensureConnected());
        button = altRig->find<QPushButton>(buttonName);
    } else {
        mainRig = std::make_unique<MainWindowRig>();
        QVERIFY(mainRig->connectDevice());
        button = mainRig->find<QPushButton>(buttonName);
    }
    QVERIFY(button && button->isEnabled());
    QWidget* window = button->window();
    QMenu* menu = button->menu();
    QVERIFY(menu);
    QAction* entry = entryOf(menu, entryName);
    QVERIFY(entry);
    bool entryRan = false;
    connect(entry, &QAction::triggered, this, [&entryRan] { entryRan = true; });
    NoticeCloser notices;
    Answerer cancelled{QString()};
    // Away from the button and from where the menu opens.
    const QPoint outside(window->width() / 4, window->height() / 2);

    const QImage normal = look(button);
    moveTo(window, centreIn(window, button));
    QVERIFY(button->underMouse());
    QVERIFY2(look(button) != normal, "the button shows no hover look under the pointer");

    bool menuShown = false;
    bool menuClosed = false;
    QTimer::singleShot(0, menu, [&] {
        menuShown = menu->isVisible();
        // The press that opened the menu ends on the button.
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, button));
        if (!menu->isVisible())
            return;
        if (way == Outside) {
            moveTo(window, outside);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, outside);
        } else if (way == Entry) {
            const QPoint at = menu->actionGeometry(entry).center();
            moveTo(menu, at);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
        } else {
            if (way == Escape)
                moveTo(menu, menu->rect().center());
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        menuClosed = !menu->isVisible();
        menu->hide();
    });
    // The press opens the menu and returns once the menu has closed.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, button));
    QVERIFY(menuShown);
    QVERIFY(menuClosed);
    QCOMPARE(entryRan, way == Entry);

    const bool away = way != EscapeOnButton;
    QCOMPARE(!button->rect().contains(button->mapFromGlobal(QCursor::pos())), away);
    if (away) {
        QVERIFY2(!button->testAttribute(Qt::WA_UnderMouse), "the button still counts as under the pointer");
        QVERIFY2(look(button) == normal, "the button keeps its hover look");
    } else {
        QVERIFY2(button->testAttribute(Qt::WA_UnderMouse), "the button under the pointer lost it");
        QVERIFY2(look(button) != normal, "the button under the pointer shows no hover look");
    }
}

QTEST_MAIN(TestMenuButtons)
#include "tst_menu_buttons.moc"
