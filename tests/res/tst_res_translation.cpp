// The English translation compiled from res/tr/english.ts and embedded as
// :/res/tr/english.qm: a translator loaded from the resources translates the
// texts of the panels in the context of the class that calls tr(), and
// every entry of the catalogue made it into the compiled file.

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kQmPath = QStringLiteral(":/res/tr/english.qm");

struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = true;
};

// Reads the catalogue the build compiled.
bool readCatalogue(const QString& path, QVector<Message>* out, QString* error)
{
    // Appends to out and returns true, or returns false with a text in error. After an XML error
    // out already holds the messages read up to that point.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    // Kept outside the message, because a context states its name once, ahead of its messages, and
    // the name then holds until the next one.
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // A fresh object per message, so a message without source or translation stays
                // empty there instead of inheriting the text of the one before.
                message = Message();
                message.context = context;
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                // A type attribute with a value, such as "unfinished" or "vanished", marks the
                // entry as not finished.
                message.finished = type.isEmpty();
                // readElementText() also consumes the end tag. A translation with child elements,
                // such as plural forms, raises an XML error, and the function then returns false.
                message.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Appending waits for the end tag, when both source and translation have been read
            // whatever their order.
            out->append(message);
        }
    }
    // atEnd() also becomes true on an error, so malformed XML would look like a short catalogue
    // without this check.
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    return true;
}

} // namespace

class TestResourceTranslation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void translates_data();
    void translates();
    void textsOfOtherContextsAreNotTranslated();
    void everyCatalogueEntryIsCompiled();
    void installedTranslatorDrivesTr();

private:
    // Loaded once and queried directly, not installed in the application, so a lookup shows what
    // the file holds with no fallback to the source text.
    QTranslator m_english;
};

// Runs before the other slots; if it fails, Qt Test runs none of them. Existence is checked first
// so that a missing resource is told apart from a file that cannot be loaded.
void TestResourceTranslation::initTestCase()
{
    QVERIFY(QFile::exists(kQmPath));
    QVERIFY(m_english.load(kQmPath));
    QVERIFY(!m_english.isEmpty());
}

void TestResourceTranslation::translates_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("english");

    // The literals for source and english are read as UTF-8, so this file has to be saved and
    // compiled in that encoding.
    auto row = [](const char* context, const char* source, const char* english) {
        QTest::addRow("%s %s", context, source)
            << QString::fromLatin1(context) << QString::fromUtf8(source) << QString::fromUtf8(english);
    };
    // title bar: captions, selector items, menus, dialogs it builds
    row("WidgetTitle", "低优先级音源", "Low Source");
    row("WidgetTitle", " 高/低电平", " H/L Level");
    row("WidgetTitle", " U盘", " Usb disk");
    row("WidgetTitle", " 选项", " Opt");
    row("WidgetTitle", "  恢复出厂设置", "  Factory Reset");
    row("WidgetTitle", "  噪声门阈值", "  Noise gate threshold");
    row("WidgetTitle", "  路由设置", "  Routing Setting");
    // The same words without the two leading blanks form a separate entry with a translation of
    // its own, "Route" against "  Routing Setting".
    row("WidgetTitle", "路由设置", "Route");
    row("WidgetTitle", "  提示", "  Tips");
    row("WidgetTitle", "该操作会恢复到出厂时的状态", "The operation will restore factory settings");
    row("WidgetTitle", "高音增强", "TRE boost");
    row("WidgetTitle", "  音源调节", "  Input GEQ");
    row("WidgetTitle", "  USB声卡增益", "  USB Audio Gain");
    row("WidgetTitle_2", " 选项", " Options");
    row("WidgetTitle_2", "保存为电脑文件：", "Save as a computer file:");
    row("WidgetTitle_2", "获取", "Get");
    // main windows
    row("DW510_MainWindow", "DSP音效已开启", "DSP Sound is on");
    row("DW510_MainWindow", "固件版本不匹配!", "Firmware version does not match!");
    row("DW510_MainWindow", "传输异常!", "Transmission Anomaly!");
    row("DW530_MainWindow", "连接超时!", "Connect Timeout!");
    // toolkit
    row("PushButtonConnect", "已连接", "Connected");
    row("PushButtonConnect", "连接中", "Connecting");
    row("PushButtonConnect", "未连接", "Not connected");
    row("PushButtonSwitchText", "反相", "180°");
    row("PushButtonSwitchText", "参数\n均衡", "PEQ");
    row("PushButtonSwitchText", "三分频模式", "Crossover");
    row("WidgetBalanceShow", "超高音", "SuTre");
    // panels
    row("WidgetChannelItem", "前左中低频", "FL-M&&WF");
    // A translation equal to its source still has to be in the file, since a lookup that finds
    // nothing returns an empty string and not the source.
    row("WidgetChannelItem", "CH7/8", "CH7/8");
    row("WidgetChannel", " 以CH2为基准", " Base on CH2");
    row("WidgetChannel", "前声场联调：", "Front Link:");
    row("WidgetConnect", "整车调联：", "FL-FR-RL-RR:");
    row("WidgetConnect", " 以后右为基准", " RR Benchmark");
    row("WidgetConnect", " 关", " OFF");
    row("WidgetCar", "英寸", "IN");
    row("WidgetMainValume", "总音量", "Main");
    row("WidgetMainValume_2", "输出联调>>", "Link>>");
    row("WidgetTop", "图示\n均衡", "GEQ");
    row("DialogRouteSetting", "输出", "Output");
    row("DialogNoise", "开  ", "ON  ");
    row("DialogNoise", "  关", "  OFF");
    row("DialogNoise", " 噪声门阈值", " Noise gate threshold");
    row("DialogUpgrade", "升级成功!", "Update successfully!");
    row("DialogUpgrade", "  固件升级", "  Firmware Upgrade");
    row("DialogBridge", "使用桥接功能将清除已有 \"联调设置\"", "Use the Bridge function will clear the existing \"Link\"");
    row("DialogMode", "M3", "M3");
    // EQ and crossover
    row("WidgetCurveConfig", "增益", "Gain");
    // One source text, two results: 增益 is "Gain" in WidgetCurveConfig and "dB" in
    // WidgetCurveConfig_2.
    row("WidgetCurveConfig_2", "增益", "dB");
    row("WidgetCurveConfig_3", "(Hz)\n频率", "(Hz)\nFreq");
    row("WidgetCurveConfig", "重置所有或当前均衡", "Reset all or current EQ");
    row("WidgetPass", "高通:", "HPF:");
    row("WidgetPass", "高通", "HPF");
    row("WidgetPass", "巴特沃斯", "Butter");
    row("WidgetOnPainting", "直通", "EQ Pass");
    row("InfoShowGroup", "F: Q: G:", "F: Q: G:");
    row("WidgetRouteSetting", "输出配置清空或恢复默认", "Output clear or restore to default");
    row("WidgetChannel_2", " 中低频", " MLF");
}

void TestResourceTranslation::translates()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, english);
    const QByteArray ctx = context.toLatin1();
    const QByteArray src = source.toUtf8();
    QCOMPARE(m_english.translate(ctx.constData(), src.constData()), english);
}

void TestResourceTranslation::textsOfOtherContextsAreNotTranslated()
{
    // the context is the class that calls tr(): a text looked up under
    // another class stays untranslated
    QCOMPARE(m_english.translate("WidgetConnect", "低优先级音源"), QString());
    QCOMPARE(m_english.translate("WidgetTitle", "整车调联："), QString());
    QCOMPARE(m_english.translate("WidgetTitle", "不存在的文字"), QString());
    // leading blanks are part of the text
    QCOMPARE(m_english.translate("WidgetTitle", "提示"), QString());
    // The entry reads "开  " with two trailing blanks, so blanks at the end count as much as
    // leading ones.
    QCOMPARE(m_english.translate("DialogNoise", "开"), QString());
}

void TestResourceTranslation::everyCatalogueEntryIsCompiled()
{
    QVector<Message> messages;
    QString error;
    // The macro must expand to a string literal holding the path of the catalogue, as
    // QStringLiteral takes nothing else.
    QVERIFY2(readCatalogue(QStringLiteral(VT40_ENGLISH_TS), &messages, &error), qPrintable(error));
    // Guards against an empty or truncated list, for which the loop below would pass without
    // checking much.
    QVERIFY(messages.size() > 250);
    QSet<QString> contexts;
    for (const Message& m : messages) {
        const QString where = m.context + QLatin1Char('/') + m.source;
        QVERIFY2(m.finished, qPrintable(where + QStringLiteral(" is unfinished")));
        QVERIFY2(!m.translation.isEmpty(), qPrintable(where + QStringLiteral(" has no translation")));
        const QByteArray ctx = m.context.toLatin1();
        const QByteArray src = m.source.toUtf8();
        // The entry is looked up by context and source only, as readCatalogue() keeps no comment
        // that would tell two equal sources apart.
        QCOMPARE(m_english.translate(ctx.constData(), src.constData()), m.translation);
        contexts.insert(m.context);
    }
    // every class that calls tr() on a text of its own
    for (const char* c : {"WidgetTitle", "WidgetTitle_2", "WidgetChannelItem", "WidgetChannel", "WidgetConnect",
                          "WidgetCurveConfig_2", "WidgetCurveConfig_3", "WidgetCurveConfig", "DW510_MainWindow",
                          "WidgetChannelItem_2", "WidgetPass", "DialogMode", "PushButtonSwitchText", "DialogNoise",
                          "WidgetBalanceShow", "DialogUpgrade", "DW530_MainWindow", "WidgetChannel_2",
                          "WidgetRouteSetting", "DialogBridge", "PushButtonConnect", "WidgetCar",
                          "DialogRouteSetting", "WidgetMainValume_2", "WidgetTop", "WidgetTop_2", "WidgetTop_3",
                          "InfoShowGroup", "WidgetMainValume", "WidgetOnPainting"})
        QVERIFY2(contexts.contains(QLatin1String(c)), c);
}

void TestResourceTranslation::installedTranslatorDrivesTr()
{
    QTranslator translator;
    QVERIFY(translator.load(kQmPath));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(QCoreApplication::translate("PushButtonSwitchText", "正相"), QStringLiteral("0°"));
    QCOMPARE(QCoreApplication::translate("WidgetCar", "毫秒"), QStringLiteral("MS"));
    // Taken out while the local translator still exists, which also lets the next line show the
    // fallback to the source text.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(QCoreApplication::translate("PushButtonSwitchText", "正相"), QString::fromUtf8("正相"));
}

// Translators need only a QCoreApplication, so no GUI application is created here.
QTEST_GUILESS_MAIN(TestResourceTranslation)
#include "tst_res_translation.moc"
