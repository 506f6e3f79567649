// The link state the window applies is the one its comboboxes show, whatever
// the order in which block 0 values and the user's choices arrive: moving a
// strip writes the level of the channel the comboboxes name, checked at the
// simulated VT40.
#include <QDialog>
#include <QLoggingCategory>
#include <QtTest>

#include <cmath>
#include <cstring>

#include "Combobox.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "TitleTestSupport.h"
#include "WidgetBottom.h"
#include "WidgetChannel.h"

namespace {

constexpr int kWaitMs = 20000;

// A block-0 link state: front pair (byte 64, 0 off, 1 CH1, 2 CH2), rear pair
// (byte 65) and whole-car link (byte 67, 0 off, 1..4 CH1..CH4).
struct Links {
    int front = 0;
    int rear = 0;
    int whole = 0;
};

Links parse(const QString& text)
{
    Links l;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int v = part.mid(1).toInt();
        if (part.startsWith(QLatin1Char('F')))
            l.front = v;
        else if (part.startsWith(QLatin1Char('R')))
            l.rear = v;
        else if (part.startsWith(QLatin1Char('W')))
            l.whole = v;
    }
    return l;
}

// Where a move of strip `strip` (1..4) is written and which strips follow,
// as the comboboxes say.
int writtenChannel(const Links& l, int strip)
{
    if (l.whole != 0)
        return l.whole;
    const int pair = strip <= 2 ? l.front : l.rear;
    const int first = strip <= 2 ? 1 : 3;
    return pair == 0 ? strip : first + pair - 1;
}

QList<int> followers(const Links& l, int strip)
{
    QList<int> out;
    if (l.whole != 0) {
        for (int k = 1; k <= 4; ++k)
            if (k != strip)
                out << k;
        return out;
    }
    const int pair = strip <= 2 ? l.front : l.rear;
    if (pair != 0)
        out << (strip % 2 == 1 ? strip + 1 : strip - 1);
    return out;
}

}  // namespace

class tst_window_links : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void blockLinksAfterEarlierBlock_data();
    void blockLinksAfterEarlierBlock();
    void userChoicesInAnyOrder_data();
    void userChoicesInAnyOrder();

private:
    MainWindowRig& rig() { return *m_rig; }
    Combobox* combo(const char* name) { return rig().find<Combobox>(QLatin1String(name)); }
    void deviceLinks(const Links& l);
    void readAll() { QVERIFY(rig().readAll(kWaitMs)); }
    bool drain() { return rig().drain(kWaitMs); }
    // Types a level into strip `strip` and checks where it was written.
    void moveAndCheck(int strip, const Links& shown);

    std::unique_ptr<MainWindowRig> m_rig;
    float m_next = -0.5f;
};

void tst_window_links::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40B, true, 400, 20);
    QVERIFY(rig().connectDevice());
    QVERIFY(settleDevice(rig().device()));
}

void tst_window_links::cleanupTestCase()
{
    m_rig.reset();
}

void tst_window_links::deviceLinks(const Links& l)
{
    QByteArray system = rig().device().block(0);
    system[64] = char(l.front);
    system[65] = char(l.rear);
    system[66] = 0;
    system[67] = char(l.whole);
    QVERIFY(rig().device().setBlock(0, system));
    readAll();
}

void tst_window_links::moveAndCheck(int strip, const Links& shown)
{
    // The comboboxes show the state that is to be applied.
    QCOMPARE(combo("comboboxFrontLink")->currentIndex(), shown.front);
    QCOMPARE(combo("comboboxRearLink")->currentIndex(), shown.rear);
    QCOMPARE(combo("comboboxLinkWhole")->currentIndex(), shown.whole);

    m_next -= 1.0f;
    if (m_next < -55.0f)
        m_next = -0.5f;
    const float v = m_next;
    QVERIFY(drain());
    rig().device().clearRequests();
    auto* field = rig().find<LineEditNum>(QStringLiteral("editChannelLevel%1").arg(strip));
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, QString::number(double(v), 'f', 1));
    QTest::keyClick(field, Qt::Key_Return);

    const int target = writtenChannel(shown, strip);
    QTRY_COMPARE_WITH_TIMEOUT(rig().blockFloat(target, 3), v, kWaitMs);
    // Nothing else of CH1..CH4 was written.
    for (int ch = 1; ch <= 4; ++ch)
        if (ch != target)
            QVERIFY2(rig().payloadsTo(ch, Channel_Level).isEmpty(), qPrintable(QStringLiteral("CH%1").arg(ch)));
    WidgetChannel* channel = rig().window().bottom()->m_channel;
    const QList<int> follow = followers(shown, strip);
    for (int ch = 1; ch <= 4; ++ch) {
        if (ch == strip || follow.contains(ch))
            QVERIFY2(std::fabs(channel->getLevel(ch) - v) < 0.006f, qPrintable(QStringLiteral("strip %1").arg(ch)));
    }
}

void tst_window_links::blockLinksAfterEarlierBlock_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    QTest::addColumn<int>("strip");

    // Every state after every other, CH2 moved.
    const QStringList states{"F0 W0", "F1 W0", "F2 W0", "F0 W3", "F1 W3", "F2 W1"};
    for (const QString& earlier : states)
        for (const QString& later : states)
            QTest::newRow(qPrintable(earlier + QStringLiteral(" -> ") + later)) << earlier << later << 2;
    // The rear pair the same way, CH3 moved.
    QTest::newRow("R2 W4 -> R1 W0") << "R2 W4" << "R1 W0" << 3;
    QTest::newRow("R0 W2 -> R2 W0") << "R0 W2" << "R2 W0" << 3;
    QTest::newRow("R1 W0 -> R1 W3") << "R1 W0" << "R1 W3" << 3;
}

void tst_window_links::blockLinksAfterEarlierBlock()
{
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QFETCH(int, strip);

    // The row before left its own state: three read-outs in a row.
    QVERIFY(drain());
    rig().device().clearRequests();
    deviceLinks(parse(earlier));
    deviceLinks(parse(later));
    // Applying the read-outs wrote nothing.
    QVERIFY(drain());
    QCOMPARE(rig().parameterWrites().size(), 0);
    moveAndCheck(strip, parse(later));
}

void tst_window_links::userChoicesInAnyOrder_data()
{
    QTest::addColumn<QString>("choices");  // combobox choices, in order
    QTest::addColumn<QString>("shown");    // the state the comboboxes end with
    QTest::addColumn<int>("strip");

    QTest::newRow("whole CH3, front CH1, whole off") << "W3 F1 W0" << "F1 W0" << 2;
    QTest::newRow("whole CH3, front CH2, whole off") << "W3 F2 W0" << "F2 W0" << 1;
    QTest::newRow("front CH1, whole CH3, front off, whole off") << "F1 W3 F0 W0" << "F0 W0" << 2;
    QTest::newRow("front CH2, whole CH2, front CH1, whole CH4") << "F2 W2 F1 W4" << "F1 W4" << 2;
    QTest::newRow("whole CH1, rear CH4, whole off") << "W1 R2 W0" << "R2 W0" << 3;
    QTest::newRow("rear CH3, whole CH2, rear off, whole off") << "R1 W2 R0 W0" << "R0 W0" << 4;
}

void tst_window_links::userChoicesInAnyOrder()
{
    QFETCH(QString, choices);
    QFETCH(QString, shown);
    QFETCH(int, strip);

    QVERIFY(drain());
    deviceLinks(Links{});
    for (const QString& choice : choices.split(QLatin1Char(' '))) {
        const char* name = choice.startsWith(QLatin1Char('F'))   ? "comboboxFrontLink"
                           : choice.startsWith(QLatin1Char('R')) ? "comboboxRearLink"
                                                                 : "comboboxLinkWhole";
        combo(name)->setCurrentIndex(choice.mid(1).toInt());
    }
    moveAndCheck(strip, parse(shown));
}

QTEST_MAIN(tst_window_links)
#include "tst_window_links.moc"
