// The noise-gate dialog: the value it opens with, toggles and their values,
// the automatic button, its look and a modal run that ends by the close
// button.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "CarPanelTestSupport.h"
#include "DialogNoise.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"

// Drives the noise-gate dialog from outside: a test builds a DialogNoise with a start value, finds
// its controls by object name and sends them synthetic clicks. The gate switch carries the state,
// 0 for on and 1 for off, and the automatic button and the hint follow it. Signal spies count what
// the dialog reports on evt_noiseEnable and evt_noiseAuto. Only the last test runs the dialog
// modally; the others never show it.
class TestNoiseDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void opensWithTheGivenValue_data();
    void opensWithTheGivenValue();
    void togglesReportTheNewValue();
    void autoButtonOnlyWhileOn();
    void layoutAndTexts();
    void englishTexts();
    void modalRunEndsByClose();

private:
    // Pointers to controls that the dialog owns, good only while that dialog lives. A lookup whose
    // object name or class does not match gives null.
    struct Parts {
        PushButtonSwitchText* gate;
        PushButtonSystem* autoButton;
        QLabel* hint;
    };
    static Parts parts(DialogNoise& dialog)
    {
        return {dialog.findChild<PushButtonSwitchText*>("switchNoiseGate"),
                dialog.findChild<PushButtonSystem*>("pushButtonNoiseAuto"),
                dialog.findChild<QLabel*>("labelNoiseHint")};
    }
};

// Qt Test runs this once before the first test, so the style sheets are loaded before a dialog is
// built.
void TestNoiseDialog::initTestCase()
{
    // The panels log every step; the log is not under test here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    loadStyleSheets();
}

void TestNoiseDialog::opensWithTheGivenValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("0 on") << 0 << true;
    QTest::newRow("1 off") << 1 << false;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("-1") << -1 << true;
    QTest::newRow("255") << 255 << true;
    // 257 has the low byte 1 but must still open as on, so the value may not be cut to eight bits
    // before it is compared.
    QTest::newRow("257") << 257 << true;
}

void TestNoiseDialog::opensWithTheGivenValue()
{
    QFETCH(int, value);
    QFETCH(bool, on);
    DialogNoise dialog(value);
    const Parts p = parts(dialog);
    QCOMPARE(p.gate->isTrue(), on);
    // The switch holds only 0 or 1, whatever the dialog was given: 255 opens as on and reads back
    // as 0.
    QCOMPARE(p.gate->value(), on ? 0 : 1);
    QCOMPARE(p.gate->text(), on ? QStringLiteral("开  ") : QStringLiteral("  关"));
    QCOMPARE(p.gate->styleSheet(), on ? stylePushButtonNoise_on : stylePushButtonNoise_off);
    QCOMPARE(p.autoButton->isEnabled(), on);
    // The dialog is not shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the hint itself was hidden.
    QCOMPARE(!p.hint->isHidden(), on);
}

// The signal carries the value after the click: three clicks from 0 report 1, 0, 1 and from 1 they
// report 0, 1, 0. An odd number of clicks leaves the switch opposite to its start.
void TestNoiseDialog::togglesReportTheNewValue()
{
    for (int start : {0, 1}) {
        DialogNoise dialog(start);
        QSignalSpy enable(&dialog, &DialogNoise::evt_noiseEnable);
        QSignalSpy automatic(&dialog, &DialogNoise::evt_noiseAuto);
        const Parts p = parts(dialog);
        QTest::mouseClick(p.gate, Qt::LeftButton);
        QTest::mouseClick(p.gate, Qt::LeftButton);
        QTest::mouseClick(p.gate, Qt::LeftButton);
        QCOMPARE(enable.count(), 3);
        const int other = 1 - start;
        QCOMPARE(enable.at(0).at(0).toInt(), other);
        QCOMPARE(enable.at(1).at(0).toInt(), start);
        QCOMPARE(enable.at(2).at(0).toInt(), other);
        QCOMPARE(automatic.count(), 0);
        QCOMPARE(p.gate->value(), other);
        QCOMPARE(p.autoButton->isEnabled(), other == 0);
        QCOMPARE(!p.hint->isHidden(), other == 0);
    }
}

void TestNoiseDialog::autoButtonOnlyWhileOn()
{
    DialogNoise dialog(0);
    QSignalSpy automatic(&dialog, &DialogNoise::evt_noiseAuto);
    QSignalSpy enable(&dialog, &DialogNoise::evt_noiseEnable);
    const Parts p = parts(dialog);
    QTest::mouseClick(p.autoButton, Qt::LeftButton);
    QCOMPARE(automatic.count(), 1);
    QTest::mouseClick(p.gate, Qt::LeftButton);
    QVERIFY(!p.autoButton->isEnabled());
    // A disabled widget ignores mouse events, so the count stays at 1 until the gate is on again.
    QTest::mouseClick(p.autoButton, Qt::LeftButton);
    QCOMPARE(automatic.count(), 1);
    QTest::mouseClick(p.gate, Qt::LeftButton);
    QTest::mouseClick(p.autoButton, Qt::LeftButton);
    QCOMPARE(automatic.count(), 2);
    QCOMPARE(enable.count(), 2);
}

void TestNoiseDialog::layoutAndTexts()
{
    DialogNoise dialog(0);
    QCOMPARE(dialog.size(), QSize(312, 140));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.styleSheet(), styleDialog);
    struct Expected {
        const char* name;
        QRect geometry;
        const char* text;
    };
    const Expected expected[] = {
        {"labelTitle", QRect(0, 0, 312, 37), " 噪声门阈值"},
        {"labelNoiseGate", QRect(20, 47, 75, 14), "静噪功能："},
        {"switchNoiseGate", QRect(92, 45, 44, 17), "开  "},
        {"labelThreshold", QRect(20, 86, 45, 14), "门阈值："},
        {"pushButtonNoiseAuto", QRect(92, 83, 75, 20), "自动设置"},
        {"labelNoiseHint", QRect(20, 117, 150, 12), "请将主机音量调到最小"},
        {"pushButtonClose", QRect(276, 9, 22, 22), ""},
    };
    for (const Expected& e : expected) {
        auto* w = dialog.findChild<QWidget*>(QLatin1String(e.name));
        QVERIFY2(w, e.name);
        QCOMPARE(w->geometry(), e.geometry);
        // QWidget itself has no text(), so the class is picked by a cast. A table row must name a
        // label or a button.
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                       : qobject_cast<QAbstractButton*>(w)->text();
        QCOMPARE(text, QString::fromUtf8(e.text));
    }
}

void TestNoiseDialog::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
    // Installed before the dialog is built, so that texts looked up during construction already
    // come out in English.
    QCoreApplication::installTranslator(&english);
    {
        DialogNoise dialog(1);
        QCOMPARE(dialog.findChild<QLabel*>("labelTitle")->text(), QStringLiteral(" Noise gate threshold"));
        QCOMPARE(dialog.findChild<QLabel*>("labelNoiseGate")->text(), QStringLiteral("Noise Gate:"));
        QCOMPARE(dialog.findChild<QLabel*>("labelThreshold")->text(), QStringLiteral("Threshold:"));
        QCOMPARE(dialog.findChild<QLabel*>("labelNoiseHint")->text(), QStringLiteral("Keep the volume to minimum"));
        QCOMPARE(parts(dialog).autoButton->text(), QStringLiteral("Auto"));
        QCOMPARE(parts(dialog).gate->text(), QStringLiteral("  OFF"));
        QTest::mouseClick(parts(dialog).gate, Qt::LeftButton);
        QCOMPARE(parts(dialog).gate->text(), QStringLiteral("ON  "));
    }
    // A translator works for the whole application, and the other tests expect the Chinese texts.
    // The inner block has destroyed the dialog by now.
    QCoreApplication::removeTranslator(&english);
}

void TestNoiseDialog::modalRunEndsByClose()
{
    DialogNoise dialog(1);
    QSignalSpy enable(&dialog, &DialogNoise::evt_noiseEnable);
    QSignalSpy automatic(&dialog, &DialogNoise::evt_noiseAuto);
    bool ran = false;
    // exec() blocks, so the clicks are queued beforehand: the zero timer fires inside the dialog's
    // own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<DialogNoise*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        ran = true;
        // The dialog opened as off, so the gate must go on first; until then the automatic button
        // is disabled and its click would be lost.
        QTest::mouseClick(parts(*modal).gate, Qt::LeftButton);
        QTest::mouseClick(parts(*modal).autoButton, Qt::LeftButton);
        QTest::mouseClick(modal->findChild<PushButtonTitle*>("pushButtonClose"), Qt::LeftButton);
    });
    // 0 is QDialog::Rejected. Closing takes nothing back: the two changes were reported before it.
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(ran);
    QCOMPARE(enable.count(), 1);
    QCOMPARE(enable.at(0).at(0).toInt(), 0);
    QCOMPARE(automatic.count(), 1);

    // Escape rejects as well.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), 0);
}

QTEST_MAIN(TestNoiseDialog)
#include "tst_noise_dialog.moc"
