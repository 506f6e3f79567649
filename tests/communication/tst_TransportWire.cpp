// Pieces of a frame on the Bluetooth LE data characteristic, and the device
// notice that the Bluetooth LE and TCP transports filter out.
#include <QtTest>

#include <QBluetoothUuid>

#include "TransportWire.h"

namespace {

// Bytes count up from 1 and wrap after 255. The 51 full pieces of the 1025-byte row still each
// start with a different value, so a swapped or repeated piece shows in the joined bytes.
QByteArray pattern(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char(i + 1);
    return bytes;
}

// The length is given because the last byte is zero: a constructor left to find the end itself
// would stop there and keep three bytes.
const QByteArray kNotice("\xBE\x70\x22\x00", 4);
const QByteArray kAccepted("\xEE\xBB", 2);

}  // namespace

// QtTest pairs each test slot with the slot of the same name plus _data and runs the test once per
// row, so the two names must change together.
class tst_TransportWire : public QObject {
    Q_OBJECT

private slots:
    void splitFrame_data();
    void splitFrame();
    void classifyBleValue_data();
    void classifyBleValue();
    void stripDeviceNotices_data();
    void stripDeviceNotices();
};

void tst_TransportWire::splitFrame_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<QList<int>>("sizes");

    // The expected sizes are written out, so these rows hold only while BLE_PIECE_SIZE is 20.
    QTest::newRow("45 bytes") << 45 << BLE_PIECE_SIZE << QList<int>{20, 20, 5};
    QTest::newRow("40 bytes") << 40 << BLE_PIECE_SIZE << QList<int>{20, 20};
    QTest::newRow("read frame") << 8 << BLE_PIECE_SIZE << QList<int>{8};
    QTest::newRow("one piece exactly") << 20 << BLE_PIECE_SIZE << QList<int>{20};
    QTest::newRow("one byte over") << 21 << BLE_PIECE_SIZE << QList<int>{20, 1};
    // 12 * 20 + 14 = 254.
    QTest::newRow("archive piece") << 254 << BLE_PIECE_SIZE
                                   << QList<int>{20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 14};
    // 51 * 20 + 5 = 1025.
    QTest::newRow("whole send buffer") << 1025 << BLE_PIECE_SIZE << (QVector<int>(51, 20).toList() << 5);
    QTest::newRow("empty") << 0 << BLE_PIECE_SIZE << QList<int>{};
    QTest::newRow("negative length") << -3 << BLE_PIECE_SIZE << QList<int>{};
    // A piece size of 0 could never advance through the frame; no pieces are expected.
    QTest::newRow("piece size 0") << 45 << 0 << QList<int>{};
    QTest::newRow("piece size 1") << 3 << 1 << QList<int>{1, 1, 1};
}

void tst_TransportWire::splitFrame()
{
    QFETCH(int, length);
    QFETCH(int, pieceSize);
    QFETCH(QList<int>, sizes);

    // The buffer size is clamped to 0, while the call below still gets the raw length, such as -3.
    const QByteArray frame = pattern(std::max(length, 0));
    // The leading :: reaches the free function; without it the name would find this test slot.
    const QList<QByteArray> pieces =
        ::splitFrame(reinterpret_cast<const std::uint8_t*>(frame.constData()), length, pieceSize);
    QList<int> got;
    QByteArray joined;
    for (const QByteArray& piece : pieces) {
        got << piece.size();
        joined += piece;
    }
    QCOMPARE(got, sizes);
    // The "piece size 0" row has a 45-byte frame but no pieces, so joined could not equal it.
    if (!sizes.isEmpty())
        QCOMPARE(joined, frame);  // in order, nothing lost or repeated
}

void tst_TransportWire::classifyBleValue_data()
{
    QTest::addColumn<QBluetoothUuid>("characteristic");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("kind");

    const QBluetoothUuid data(QString::fromLatin1(DATA_CHARACTERISTIC_UUID));
    const QBluetoothUuid service(QString::fromLatin1(DATA_SERVICE_UUID));
    const QBluetoothUuid battery(QBluetoothUuid::BatteryLevel);
    // The kinds travel through the table as int, so the enum needs no metatype declaration.
    const int answer = int(BleValueKind::Answer);
    const int other = int(BleValueKind::OtherCharacteristic);
    const int notice = int(BleValueKind::Notice);

    QTest::newRow("accepted") << data << kAccepted << answer;
    QTest::newRow("data answer") << data << QByteArray::fromHex("e0a20900b000150102030405066b") << answer;
    QTest::newRow("notice") << data << kNotice << notice;
    // A notice counts only when it is the whole value; with bytes after it the value is an answer.
    QTest::newRow("notice and more") << data << kNotice + kAccepted << answer;
    QTest::newRow("notice cut short") << data << kNotice.left(3) << answer;
    QTest::newRow("empty value") << data << QByteArray() << answer;
    QTest::newRow("other characteristic") << battery << kAccepted << other;
    // The characteristic outranks the content: notice bytes from elsewhere are not a notice.
    QTest::newRow("other characteristic, notice") << battery << kNotice << other;
    QTest::newRow("the service's own id") << service << kAccepted << other;
}

void tst_TransportWire::classifyBleValue()
{
    QFETCH(QBluetoothUuid, characteristic);
    QFETCH(QByteArray, value);
    QFETCH(int, kind);
    QCOMPARE(int(::classifyBleValue(characteristic, value)), kind);
}

// Whole notices come off the front only, one after another, until something else begins.
void tst_TransportWire::stripDeviceNotices_data()
{
    QTest::addColumn<QByteArray>("batch");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("answer only") << kAccepted << kAccepted;
    QTest::newRow("notice only") << kNotice << QByteArray();
    QTest::newRow("two notices") << kNotice + kNotice << QByteArray();
    QTest::newRow("notice, answer") << kNotice + kAccepted << kAccepted;
    QTest::newRow("notices, answer") << kNotice + kNotice + kAccepted << kAccepted;
    // A notice behind an answer stays in the batch.
    QTest::newRow("answer, notice") << kAccepted + kNotice << kAccepted + kNotice;
    QTest::newRow("notice cut short") << kNotice.left(3) << kNotice.left(3);
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_TransportWire::stripDeviceNotices()
{
    QFETCH(QByteArray, batch);
    QFETCH(QByteArray, answer);
    QCOMPARE(::stripDeviceNotices(batch), answer);
}

QTEST_GUILESS_MAIN(tst_TransportWire)
#include "tst_TransportWire.moc"
