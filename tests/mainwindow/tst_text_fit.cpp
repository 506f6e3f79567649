// Every text of both windows shown whole, in Chinese and in English, on each
// model: the main window and the alternate window, each against the
// simulated device, with every page, both channel naming modes, every look
// of the connect button and every dialog and menu they open. A label or
// button whose text is wider than its room, that runs into what the
// button's look paints beside it (the connect button's lamp, a switch's
// knob), or that would show a shortcut mark, is named with the room it needs
// and the room it has (TextFit.h).
#include <QLoggingCategory>
#include <QMenu>
#include <QProgressDialog>
#include <QtTest>

#include <functional>

#include "AltWindowRig.h"
#include "DW530_MainWindow.h"
#include "DialogNoise.h"
#include "DialogRouteSetting.h"
#include "InfoShowGroup.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "TextFit.h"
#include "WidgetBottom.h"
#include "WidgetConnect.h"
#include "WidgetRouteSetting.h"
#include "WidgetTitle.h"
#include "WidgetTitle_2.h"
#include "WidgetTop.h"

namespace {

enum Language { Chinese, English };

const int MODELS[] = {DEVICE_MODEL_VT40, DEVICE_MODEL_VT40B, DEVICE_MODEL_VT40C};

SimulatedVT40::Variant variantOf(int model)
{
    return model == DEVICE_MODEL_VT40 ? SimulatedVT40::VT40
         : model == DEVICE_MODEL_VT40C ? SimulatedVT40::VT40C : SimulatedVT40::VT40B;
}

// What a sweep found, each problem once with the places it was seen.
class Findings {
public:
    void check(QWidget* root, const QString& where)
    {
        if (!root)
            return fail(where + QStringLiteral(": not found"));
        for (const QString& p : textfit::problems(root))
            if (!m_seen.contains(p)) {
                m_seen << p;
                m_lines << where + QStringLiteral(": ") + p;
            }
    }
    void fail(const QString& line) { m_lines << line; }
    // Each finding as a warning line of the test's output; true when there
    // were none.
    bool report() const
    {
        for (const QString& line : m_lines)
            qWarning().noquote() << line;
        return m_lines.isEmpty();
    }

private:
    QSet<QString> m_seen;
    QStringList m_lines;
};

// Opens a modal dialog by `act`, checks it (and what `inside` does with
// it) and closes it.
void checkModal(Findings& f, const QString& where, const std::function<void()>& act,
                const std::function<void(QDialog*)>& inside = {})
{
    const bool seen = withModal<QDialog>(act, [&](QDialog* dialog) {
        f.check(dialog, where);
        if (inside)
            inside(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    if (!seen)
        f.fail(where + QStringLiteral(": did not open"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The noise-gate switch of an open noise dialog, clicked: the other state's
// texts come up (the hint shows only while the gate is on).
void toggleAndCheck(Findings& f, const QString& where, QDialog* dialog)
{
    auto* gate = dialog->findChild<PushButtonSwitchText*>(QStringLiteral("switchNoiseGate"));
    if (!gate)
        return f.fail(where + QStringLiteral(": no gate switch"));
    QTest::mouseClick(gate, Qt::LeftButton);
    f.check(dialog, where + QStringLiteral(", gate toggled"));
    QTest::mouseClick(gate, Qt::LeftButton);
}

// The connect button in every look but connected (which the sweep reaches
// by connecting): not connected, no device, connecting; then back to not
// connected. Its text must stand clear of the lamp in each.
void checkConnectLooks(Findings& f, const QString& where, PushButtonConnect* button)
{
    if (!button)
        return f.fail(where + QStringLiteral(": no connect button"));
    button->initStatus();
    f.check(button, where + QStringLiteral(" not connected"));
    button->setEnabled(false);
    f.check(button, where + QStringLiteral(" no device"));
    button->setEnabled(true);
    button->changeConnecting();
    f.check(button, where + QStringLiteral(" connecting"));
    button->initStatus();
}

QString tag(int model, Language language)
{
    return QStringLiteral("%1 %2").arg(language == English ? QStringLiteral("English") : QStringLiteral("Chinese"))
        .arg(model);
}

}  // namespace

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The panels log every step; the log is not under test here.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    void cleanup()
    {
        // A row that ends in English leaves the next one in Chinese.
        DW510_MainWindow::destroyAppTranslator();
    }

    void mainWindow_data();
    void mainWindow();
    void altWindow_data();
    void altWindow();
    void chineseLayoutAfterEnglish();

private:
    static void languages_data();
};

void TestTextFit::languages_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("language");
    for (int model : MODELS) {
        QTest::addRow("Chinese %d", model) << model << int(Chinese);
        QTest::addRow("English %d", model) << model << int(English);
    }
}

void TestTextFit::mainWindow_data()
{
    languages_data();
}

void TestTextFit::mainWindow()
{
    QFETCH(int, model);
    QFETCH(int, language);
    const QString at = tag(model, Language(language));
    Findings f;
    MainWindowRig rig(variantOf(model), true, 400);
    DW510_MainWindow& window = rig.window();
    if (language == English)
        action(rig, "actionEnglish")->trigger();
    f.check(&window, at + QStringLiteral(" not connected"));
    checkConnectLooks(f, at, rig.find<PushButtonConnect>(QStringLiteral("pushButtonConnect")));

    QVERIFY(rig.connectDevice());
    QCOMPARE(window.deviceModel(), model);
    f.check(&window, at + QStringLiteral(" connected"));

    // Every channel page, then the three-way names and back.
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        auto* name = rig.find<QPushButton>(QStringLiteral("pushButtonChannel%1").arg(ch));
        if (name && name->isVisible()) {
            QTest::mouseClick(name, Qt::LeftButton);
            f.check(&window, at + QStringLiteral(" page %1").arg(ch));
        }
    }
    auto* funcMode = rig.find<QPushButton>(QStringLiteral("switchFuncMode"));
    QVERIFY(funcMode);
    QTest::mouseClick(funcMode, Qt::LeftButton);
    f.check(&window, at + QStringLiteral(" three-way names"));
    QTest::mouseClick(funcMode, Qt::LeftButton);

    WidgetTitle* title = window.title();
    const auto trigger = [&rig](const char* name) { return [&rig, name] { action(rig, name)->trigger(); }; };
    const auto click = [&rig](const char* name) {
        return [&rig, name] { rig.find<QPushButton>(QLatin1String(name))->click(); };
    };
    checkModal(f, at + QStringLiteral(" routing"), click("buttonRoute"));
    checkModal(f, at + QStringLiteral(" source tone"), click("buttonSourceEq"));
    checkModal(f, at + QStringLiteral(" bass boost"), trigger("actionBassBoost"));
    checkModal(f, at + QStringLiteral(" mid boost"), trigger("actionMidBoost"));
    checkModal(f, at + QStringLiteral(" noise gate"), trigger("actionNoiseGate"),
               [&](QDialog* d) { toggleAndCheck(f, at + QStringLiteral(" noise gate"), d); });
    checkModal(f, at + QStringLiteral(" factory reset"), trigger("actionFactoryReset"));
    checkModal(f, at + QStringLiteral(" firmware version"), trigger("actionFirmwareVersion"));
    checkModal(f, at + QStringLiteral(" software version"), trigger("actionSoftwareVersion"));
    checkModal(f, at + QStringLiteral(" upgrade"), trigger("actionFirmwareUpgrade"));
    checkModal(f, at + QStringLiteral(" output reset"), [&rig] { rig.window().bottom()->m_connect->on_resetButtonClick(); });
    checkModal(f, at + QStringLiteral(" EQ reset"), [&rig] {
        rig.window().currentPage()->findChild<QPushButton*>(QStringLiteral("eqReset"))->click();
    });
    // A file that is no mode file: the refusal notice.
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a mode file") > 0);
        file.close();
        Answerer answer(path);
        checkModal(f, at + QStringLiteral(" refused file"), trigger("actionImport"));
    }
    f.check(window.progressDialog(), at + QStringLiteral(" archive progress"));
    for (QMenu* menu : title->findChildren<QMenu*>())
        f.check(menu, at + QStringLiteral(" menus"));

    QVERIFY2(f.report(), "texts cut or marked: see the warnings above");
}

void TestTextFit::altWindow_data()
{
    languages_data();
}

void TestTextFit::altWindow()
{
    QFETCH(int, model);
    QFETCH(int, language);
    const QString at = tag(model, Language(language)) + QStringLiteral(" alternate");
    Findings f;
    AltWindowRig rig(variantOf(model), 400);
    DW530_MainWindow& window = rig.window();
    WidgetTitle_2* title = window.title();
    QMenu* options = title->optionsMenu();
    const auto trigger = [options](const char* name) {
        return [options, name] { options->findChild<QAction*>(QLatin1String(name))->trigger(); };
    };
    QAction* languageEntry = options->findChild<QAction*>(QStringLiteral("actionLanguage"));
    QVERIFY(languageEntry && languageEntry->menu());
    if (language == English)
        languageEntry->menu()->findChild<QAction*>(QStringLiteral("actionEnglish"))->trigger();
    f.check(&window, at + QStringLiteral(" not connected"));
    checkConnectLooks(f, at, rig.find<PushButtonConnect>(QStringLiteral("buttonConnect")));

    QVERIFY(rig.ensureConnected());
    f.check(&window, at + QStringLiteral(" connected"));
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        window.on_channelChecked(ch);
        f.check(&window, at + QStringLiteral(" page %1").arg(ch));
    }
    QTest::mouseClick(title->routeSwitch(), Qt::LeftButton);
    f.check(&window, at + QStringLiteral(" routing page"));
    checkModal(f, at + QStringLiteral(" routing reset"), [&window] {
        window.routePage()->findChild<QPushButton*>(QStringLiteral("buttonReset"))->click();
    });
    QTest::mouseClick(title->routeSwitch(), Qt::LeftButton);

    const auto click = [title](const char* name) {
        return [title, name] { title->findChild<QPushButton*>(QLatin1String(name))->click(); };
    };
    checkModal(f, at + QStringLiteral(" bridge"), click("buttonBridge"));
    checkModal(f, at + QStringLiteral(" save slot"), click("buttonSave"));
    checkModal(f, at + QStringLiteral(" call slot"), click("buttonCall"));
    checkModal(f, at + QStringLiteral(" noise gate"), trigger("actionNoise"));
    checkModal(f, at + QStringLiteral(" factory reset"), trigger("actionFactoryReset"));
    checkModal(f, at + QStringLiteral(" firmware version"), trigger("actionFirmwareVersion"));
    checkModal(f, at + QStringLiteral(" software version"), trigger("actionSoftwareVersion"));
    checkModal(f, at + QStringLiteral(" upgrade"), trigger("actionUpgrade"));
    checkModal(f, at + QStringLiteral(" EQ reset"), [&window] {
        window.currentPage()->findChild<QPushButton*>(QStringLiteral("eqReset"))->click();
    });
    f.check(options, at + QStringLiteral(" options menu"));
    f.check(languageEntry->menu(), at + QStringLiteral(" language menu"));

    QVERIFY2(f.report(), "texts cut or marked: see the warnings above");
}

// Where every label and button of a window lies (not those of the dialogs it
// holds, laid out when they are shown, nor the EQ information label and its
// arrows, which follow the band selected), by its path of object names.
QMultiMap<QString, QRect> textGeometry(QWidget* root)
{
    QMultiMap<QString, QRect> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if ((!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) || w->window() != root
            || w->objectName() == QLatin1String("infoLabel") || qobject_cast<PushButtonQ*>(w))
            continue;
        QString path;
        for (QWidget* p = w; p && p != root; p = p->parentWidget())
            path.prepend(QLatin1Char('/') + p->objectName());
        out.insert(path, w->geometry());
    }
    return out;
}

// Widths grown for English go back to the Chinese ones with the language.
void TestTextFit::chineseLayoutAfterEnglish()
{
    MainWindowRig rig(SimulatedVT40::VT40C, true, 400);
    QWidget* window = &rig.window();
    const QMultiMap<QString, QRect> chinese = textGeometry(window);
    auto* title = rig.find<QLabel>(QStringLiteral("titleNumber"));
    QVERIFY(title);
    const int chineseWidth = title->width();

    action(rig, "actionEnglish")->trigger();
    QVERIFY(title->width() > chineseWidth);  // "Num" is wider than "标号"
    QVERIFY(textfit::problemOf(title).isEmpty());
    // The panel's proportional layout keeps the grown width.
    QWidget* panel = title->parentWidget();
    panel->resize(panel->size() + QSize(1, 1));
    panel->resize(panel->size() - QSize(1, 1));
    QVERIFY(textfit::problemOf(title).isEmpty());

    action(rig, "actionChinese")->trigger();
    const QMultiMap<QString, QRect> again = textGeometry(window);
    for (auto it = chinese.constBegin(); it != chinese.constEnd(); ++it)
        if (again.values(it.key()) != chinese.values(it.key()))
            QFAIL(qPrintable(it.key() + QStringLiteral(" moved or changed size")));
}

QTEST_MAIN(TestTextFit)
#include "tst_text_fit.moc"
