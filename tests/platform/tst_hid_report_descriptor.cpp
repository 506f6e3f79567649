// Report lengths and top-level usage read from report descriptors.
#include "HidReportDescriptor.h"

#include <QtTest>

class TestHidReportDescriptor : public QObject {
    Q_OBJECT

private slots:
    void summaries_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("usagePage");
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("feature");

        // Vendor page 0xFF00, usage 1: 256-byte input and output, 64-byte feature.
        const QByteArray vendor = QByteArray::fromHex(
            "0600FF"    // usage page 0xFF00
            "0901"      // usage 1
            "A101"      // collection (application)
            "0902" "150026FF00" "7508" "960001" "8102"   // input 256 x 8
            "0903" "960001" "9102"                      // output 256 x 8
            "0904" "9540" "B102"                        // feature 64 x 8
            "C0");
        QTest::newRow("vendor device") << vendor << true << 0xFF00 << 1 << 257 << 257 << 65;

        // Bootloader: usage 0xAA55 given as a two-byte usage.
        const QByteArray boot = QByteArray::fromHex("0600FF" "0A55AA" "A101" "7508" "960001" "8102" "9102" "C0");
        QTest::newRow("bootloader") << boot << true << 0xFF00 << 0xAA55 << 257 << 257 << 0;

        // Report ids: the longest report counts, plus one byte.
        const QByteArray ids = QByteArray::fromHex(
            "0501" "0906" "A101"
            "8501" "7501" "9508" "8102"   // id 1: 8 bits in
            "8502" "7508" "9510" "8102"   // id 2: 16 bytes in
            "8503" "7508" "9503" "9102"   // id 3: 3 bytes out
            "C0");
        QTest::newRow("report ids") << ids << true << 1 << 6 << 17 << 4 << 0;

        // A four-byte usage carries its own page; odd bit counts round up.
        const QByteArray extended = QByteArray::fromHex("0B02000100" "A101" "7503" "9503" "8102" "C0");
        QTest::newRow("extended usage") << extended << true << 0x0001 << 0x0002 << 3 << 0 << 0;

        // Push and pop restore the report size.
        const QByteArray pushPop = QByteArray::fromHex(
            "0600FF" "0901" "A101" "7508" "9502" "A4" "7510" "8102" "B4" "8102" "C0");
        QTest::newRow("push pop") << pushPop << true << 0xFF00 << 1 << 7 << 0 << 0;

        // Long items are skipped.
        const QByteArray longItem = QByteArray::fromHex("0600FF" "0901" "A101" "FE0300AABBCC" "7508" "9504" "8102" "C0");
        QTest::newRow("long item") << longItem << true << 0xFF00 << 1 << 5 << 0 << 0;

        // Broken descriptors: what was read before the fault stays.
        QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("cut inside item") << vendor.left(vendor.size() - 4) + QByteArray::fromHex("96")
                                         << false << 0xFF00 << 1 << 257 << 257 << 0;
        QTest::newRow("long item past end") << QByteArray::fromHex("0600FF0901A101FE10") << false << 0xFF00 << 1 << 0
                                            << 0 << 0;
        QTest::newRow("unclosed collection") << QByteArray::fromHex("0600FF0901A101") << false << 0xFF00 << 1 << 0
                                             << 0 << 0;
        QTest::newRow("end without collection") << QByteArray::fromHex("C0") << false << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("pop without push") << QByteArray::fromHex("B4") << false << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("huge counts") << QByteArray::fromHex("0600FF0901A101" "77FFFFFFFF" "97FFFFFFFF" "8102" "8102" "C0")
                                     << true << 0xFF00 << 1 << 536870913 << 0 << 0;
        QTest::newRow("deep pushes") << QByteArray(200, char(0xA4)) << false << 0 << 0 << 0 << 0 << 0;
    }

    void summaries()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, valid);
        QFETCH(int, usagePage);
        QFETCH(int, usage);
        QFETCH(int, input);
        QFETCH(int, output);
        QFETCH(int, feature);
        // A copy of exactly the descriptor's size, so a read past it is caught.
        QByteArray exact(descriptor.constData(), descriptor.size());
        const HidReportSummary s = parseHidReportDescriptor(exact);
        QCOMPARE(s.valid, valid);
        QCOMPARE(int(s.usagePage), usagePage);
        QCOMPARE(int(s.usage), usage);
        QCOMPARE(s.inputReportLength, input);
        QCOMPARE(s.outputReportLength, output);
        QCOMPARE(s.featureReportLength, feature);
    }

    void nullInput()
    {
        QVERIFY(!parseHidReportDescriptor(nullptr, 10).valid);
        const std::uint8_t one = 0x06;
        QVERIFY(!parseHidReportDescriptor(&one, 1).valid);
    }
};

QTEST_GUILESS_MAIN(TestHidReportDescriptor)
#include "tst_hid_report_descriptor.moc"
