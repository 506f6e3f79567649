// Style registry, font fallbacks and the shared constants.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QSet>
#include <QtTest>

#include <cstring>

#include "GlobalConstants.h"
#include "StyleSheets.h"

namespace {
QStringList g_log;

void capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_log << msg;
}
}  // namespace

// Qt Test runs the slots in the order declared here, and it matters:
// loadFillsEveryStringFromItsSheet() expects the global texts still empty, while
// decodingStopsAtNul() expects them already filled.
class TestStyle : public QObject {
    Q_OBJECT

private slots:
    void entriesFollowTheLoadOrder();
    void loadFillsEveryStringFromItsSheet();
    void decodingStopsAtNul();
    void fontsResolveToAnInstalledCjkFont_data();
    void fontsResolveToAnInstalledCjkFont();
    void appDefaults();
    void colours();
    void translatorLoadsTheEnglishCatalogue();
};

void TestStyle::entriesFollowTheLoadOrder()
{
    // Spot checks at fixed indices pin the load order, so moving an entry across one of these
    // positions fails even when the size stays 95.
    const QVector<StyleSheetEntry>& e = styleSheetEntries();
    QCOMPARE(e.size(), 95);
    QCOMPARE(QString(e[0].file), QStringLiteral("PushButtonDialog.qss"));
    QCOMPARE(QString(e[9].variable), QStringLiteral("styleCombox"));
    QCOMPARE(QString(e[12].file), QStringLiteral("DW510.qss"));
    QCOMPARE(QString(e[54].variable), QStringLiteral("styleCombox2"));
    QCOMPARE(QString(e[54].file), QStringLiteral("Combox.qss"));
    QCOMPARE(QString(e[94].variable), QStringLiteral("stylePushButtonNoise_on"));

    // 95 variables from 94 files; each name is "style" + the file's base name.
    QSet<QString> files, variables;
    for (const StyleSheetEntry& entry : e) {
        files << entry.file;
        variables << entry.variable;
        // chopped(4) drops ".qss", so DW510.qss must pair with styleDW510. styleCombox2 is exempt
        // below because it shares Combox.qss with styleCombox, which is also why there is one file
        // fewer than variables.
        const QString base = QString(entry.file).chopped(4);
        if (entry.text != &styleCombox2)
            QCOMPARE(QString(entry.variable), "style" + base);
    }
    QCOMPARE(files.size(), 94);
    QCOMPARE(variables.size(), 95);
}

void TestStyle::loadFillsEveryStringFromItsSheet()
{
    for (const StyleSheetEntry& entry : styleSheetEntries())
        QVERIFY(entry.text->isEmpty());

    g_log.clear();
    // The handler is process-wide and a failing check leaves the slot at once, so the previous
    // handler goes back before the checks below run.
    QtMessageHandler previous = qInstallMessageHandler(capture);
    loadStyleSheets();
    qInstallMessageHandler(previous);

    for (const StyleSheetEntry& entry : styleSheetEntries()) {
        QFile file(QLatin1String(STYLE_SHEET_FOLDER) + entry.file);
        const QString name(entry.file);
        // These two entries are registered without a file behind them; loading must leave their
        // texts empty.
        if (name == "WidgetVolume.qss" || name == "WidgetVolumeItem.qss") {
            QVERIFY2(!file.exists(), entry.file);
            QVERIFY(entry.text->isEmpty());
            continue;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), entry.file);
        QCOMPARE(*entry.text, QString::fromUtf8(file.readAll()));
        // Slider.qss opens but is empty, so it is spared the non-empty check.
        if (name != "Slider.qss")
            QVERIFY2(!entry.text->isEmpty(), entry.file);
    }
    QVERIFY(styleSlider.isEmpty());
    QCOMPARE(styleDW510.toUtf8().size(), 72);
    QVERIFY(styleDW510.contains("DW510_MainWindow"));
    QVERIFY(styleDW510.contains(":/res/img/VT40A_PC/bg_img.png"));
    QVERIFY(!styleCombox.isEmpty());
    QCOMPARE(styleCombox2, styleCombox);
    QVERIFY(styleDialog.contains("DialogReset"));
    QVERIFY(styleLabelTitleLine.contains("Microsoft YaHei"));

    // The main-window sheet goes to the debug log once, after its name.
    int seen = 0;
    for (const QString& line : qAsConst(g_log)) {
        // The trailing space ends the name, so a longer name that merely begins with styleDW510 is
        // not counted.
        if (line.startsWith(QStringLiteral("styleDW510 ")))
            ++seen;
    }
    QCOMPARE(seen, 1);
}

void TestStyle::decodingStopsAtNul()
{
    // The 30 bytes are 21 of style sheet, the embedded NUL, 7 of garbage and the literal's own
    // terminator. Without the explicit length QByteArray itself would stop at the first NUL and
    // leave decodeStyleSheet() nothing to cut.
    QCOMPARE(decodeStyleSheet(QByteArray("Label { color: red; }\0garbage", 30)),
             QStringLiteral("Label { color: red; }"));
    QCOMPARE(decodeStyleSheet(QByteArray("/* 注释 */ Label {}")), QStringLiteral("/* 注释 */ Label {}"));
    QCOMPARE(decodeStyleSheet(QByteArray("\0", 1)), QString());

    // Loading again is harmless and keeps the texts.
    const QString before = styleLabelText;
    loadStyleSheets();
    QCOMPARE(styleLabelText, before);
}

void TestStyle::fontsResolveToAnInstalledCjkFont_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("Microsoft YaHei 14px") << "QLabel { font: 14px \"Microsoft YaHei\"; }";
    QTest::newRow("Microsoft YaHei 12px weight 400")
        << "QLabel { font-family: \"Microsoft YaHei\"; font-size: 12px; font-weight: 400; }";
    QTest::newRow("Chinese family name") << "QLabel { font: 12px \"微软雅黑\"; }";
}

void TestStyle::fontsResolveToAnInstalledCjkFont()
{
    QFETCH(QString, sheet);
    QStringList installed;
    const QStringList families = QFontDatabase().families();
    // The list keeps the preference order of cjkFallbackFamilies(), so its first element is the
    // family the label has to end up with.
    for (const QString& f : cjkFallbackFamilies()) {
        if (families.contains(f, Qt::CaseInsensitive))
            installed << f;
    }
    QVERIFY2(!installed.isEmpty(), "no CJK font installed (Debian: fonts-wqy-microhei)");

    installFontSubstitutions();
    QLabel label(QStringLiteral("连接中"));
    label.setStyleSheet(sheet);
    // A style sheet takes effect on the font when the widget is polished, normally at its first
    // show. This label is never shown, so polishing is forced before the font is read.
    label.ensurePolished();
    // QFontInfo tells which font was really matched, whereas label.font() would just repeat the
    // requested family.
    const QFontInfo info(label.font());
    QCOMPARE(info.family(), installed.first());
    const QFontMetrics metrics(label.font());
    for (const QChar c : QStringLiteral("已连接未提示取消"))
        QVERIFY(metrics.inFont(c));
}

void TestStyle::appDefaults()
{
    QCOMPARE(QString::number(AppDefaults.DELAY_STEP_MS, 'f', 3), QStringLiteral("0.023"));
    QCOMPARE(QString::number(AppDefaults.DELAY_STEP_CM, 'f', 3), QStringLiteral("0.780"));
    QCOMPARE(QString::number(AppDefaults.DELAY_STEP_INCH, 'f', 3), QStringLiteral("0.310"));
    // 0.023f widened to double is about 0.0230000000447, so a field holding a plain double 0.023
    // would fail. The window in the next check is 1e-13 wide while neighbouring floats lie about
    // 1.9e-9 apart, so a single float value fits.
    QCOMPARE(double(AppDefaults.DELAY_STEP_MS), double(0.023f));
    QVERIFY(double(AppDefaults.DELAY_STEP_MS) > 0.0230000000447 && double(AppDefaults.DELAY_STEP_MS) < 0.0230000000448);

    // Layout: packed, the run of 44 device bytes at offset 32.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&AppDefaults);
    QCOMPARE(int(sizeof AppDefaults), 76);
    QCOMPARE(bytes[12], 1);
    QCOMPARE(bytes[13], 1);
    qint32 mode = 0;
    // Offset 14 is no multiple of 4, so the integer is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&mode, bytes + 14, 4);
    QCOMPARE(mode, 2);
    QCOMPARE(AppDefaults.SOURCE_PRIORITY, 2);
    for (int i = 18; i < 32; ++i)
        QCOMPARE(bytes[i], 0);
    const unsigned char device[8] = {0x00, 0x0A, 0x01, 0x06, 0xAA, 0x01, 0x17, 0x00};
    QCOMPARE(std::memcmp(bytes + 32, device, 8), 0);
    const float freqs[9] = {19.6f, 20600, 2200, 1000, 600, 1500, 500, 600, 1600};
    // Nine 4-byte floats from offset 40 end at 76, the record size; with the 8 bytes before them
    // they make up the run of 44. memcmp wants identical bit patterns, with no tolerance.
    QCOMPARE(std::memcmp(bytes + 40, freqs, sizeof freqs), 0);
    QCOMPARE(offsetof(AppDefaultsRecord, PASS_T5_LPF) + 4 - offsetof(AppDefaultsRecord, DEVICE_INFO_BYTES),
             size_t(APP_DEFAULTS_DEVICE_RUN_SIZE));
    for (int flag : bridgeFlags)
        QCOMPARE(flag, 0);
}

void TestStyle::colours()
{
    QCOMPARE(COLOR_GRID, QColor(77, 77, 77, 255));
    QCOMPARE(COLOR_AXIS_TEXT, QColor(255, 255, 255, 255));
    QCOMPARE(COLOR_CURVE_LINE, QColor(141, 153, 153, 255));
    // Same RGB as the curve line but alpha 50 of 255, about a fifth opaque; QColor equality
    // includes alpha.
    QCOMPARE(COLOR_CURVE_FILL, QColor(141, 153, 153, 50));
    QCOMPARE(COLOR_PASS_TEXT, QColor(255, 255, 255, 80));
}

void TestStyle::translatorLoadsTheEnglishCatalogue()
{
    QVERIFY(appTranslator.isEmpty());
    QVERIFY(appTranslator.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&appTranslator);
    QCOMPARE(QCoreApplication::translate("PushButtonConnect", "已连接"), QStringLiteral("Connected"));
    QCOMPARE(QCoreApplication::translate("WidgetBalanceShow", "超高音"), QStringLiteral("SuTre"));
    QCOMPARE(QCoreApplication::translate("PushButtonSwitchText", "三分频模式"), QStringLiteral("Crossover"));
    QCoreApplication::removeTranslator(&appTranslator);
    // With the translator removed, translate() falls back to the source text, which proves that
    // the English above came from the catalogue.
    QCOMPARE(QCoreApplication::translate("PushButtonConnect", "已连接"), QStringLiteral("已连接"));
}

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
