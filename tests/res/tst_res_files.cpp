// The compiled-in style sheets and images: every sheet the registry loads is
// there (and the two it must not find are not), the sheets say what the
// widgets rely on, every url() they name resolves, every sheet parses, and
// the images have the size of the widget that shows them.

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest>

namespace {

const QString kSheetDir = QStringLiteral(":/res/qss/VT40A_PC/");
const QString kImageDir = QStringLiteral(":/res/img/VT40A_PC/");

// The sheets the registry loads, in load order ("Combox" twice).
const char* const kLoadedSheets[] = {
    "PushButtonDialog", "LabelTitleLine", "Test", "LineEditClrcle", "PushButtonCircle_off", "PushButtonCircle_on",
    "LabelCar", "PushButtonDist_off", "PushButtonDist_on", "Combox", "PushButtonChannelReset", "LabelChannelLine",
    "DW510", "PushButtonSwitchMute_off", "PushButtonSwitchMute_on", "Slider_Channel", "Slider_Channel_on",
    "PushButtonSwitchdB_on", "PushButtonSwitchdB_off", "PushButtonSwitchChannel_on", "PushButtonSwitchChannel_off",
    "PushButtonSwitchChannel_link", "LineEditChannel", "Slider_Main", "Slider_Main_on", "PushButtonSlope_on",
    "PushButtonSlope_off", "PushButtonPass_left", "PushButtonPass_right", "WidgetTop", "LabelIcon",
    "PushButtonConnect_connect", "PushButtonConnect_disconnect", "Slider", "Slider_green", "Slider_yellow",
    "Slider_PF", "Slider_green_on", "Slider_yellow_on", "Slider_PF_on", "LineEdit", "WidgetVolume",
    "WidgetVolumeItem", "Label", "LabelSliderGroup", "LineEditSliderGroup", "PushButtonSystem", "LineEditSystem",
    "PushButtonTitle_big", "PushButtonTitle_close", "PushButtonTitle_small", "WidgetTitle", "LineEditVolume",
    "WidgetPass", "Combox", "LabelPass", "Slider_vertical", "Slider_vertical_on", "WidgetCurveConfig",
    "LineEditCurveConfig", "PushButtonMenu", "LineEditSystemPass", "WidgetCurve", "PushButtonCurve_on",
    "PushButtonCurve_off", "LabelCurveConfig", "PushButtonEQ", "PushButtonEQ_on", "Dialog", "LabelReset",
    "PushButtonQ_left", "PushButtonQ_right", "LabelInfoShow", "PushButtonTitle_on", "PushButtonTitle_off",
    "LabelText", "PushButtonSwitchDot_off", "PushButtonSwitchDot_on", "LabelBalancePic", "LabelBalanceLine",
    "WidgetBalanceShow", "PushButtonSwitchFunc_off", "PushButtonSwitchFunc_on", "PushButtonFuncMode_on",
    "PushButtonFuncMode_off", "PushButtonRoute_off", "PushButtonRoute_on", "WidgetDelayPic", "LabelTitleLogo",
    "PushButtonDSP_off", "PushButtonDSP_on", "LabelTextWarn", "PushButtonTitleDialog_close", "PushButtonNoise_off",
    "PushButtonNoise_on"};

// Loaded by the registry but not among the resources.
const char* const kAbsentSheets[] = {"WidgetVolume", "WidgetVolumeItem"};

// Among the resources but loaded by nothing.
const char* const kUnloadedSheets[] = {"LabelOrange", "PushButtonChange", "PushButtonChannel_off",
                                       "PushButtonChannel_on", "RadioButton", "RadioButtonMusic",
                                       "RadioButtonSystem", "Slider_modify"};

// Gives an empty array both for a file that cannot be opened and for one of zero bytes. Tests that
// must tell the two apart ask QFile for existence or size themselves.
QByteArray readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString sheetText(const QString& name)
{
    return QString::fromUtf8(readResource(kSheetDir + name + QStringLiteral(".qss")));
}

// Declarations of the rule(s) of one selector, later ones overriding
// earlier ones as in CSS. Pseudo-states and sub-controls are part of the
// selector ("PushButtonSystem:hover").
QMap<QString, QString> declarations(const QString& sheet, const QString& selector)
{
    QString text = sheet;
    // Comments go first, since one standing before a rule would otherwise become part of the
    // captured selector and spoil the match. The lazy .*? stops at the nearest end mark, so the
    // rules between two comments survive, and the dot must match newlines for comments over
    // several lines.
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QMap<QString, QString> result;
    // Group 1 is the text since the last brace, that is the selector list, and group 2 is the
    // body. Neither may contain a brace, so the pattern handles flat rules only, with no nesting.
    const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    auto it = rule.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool matches = false;
        // A rule may name several selectors, "A, B { ... }", and counts if one of them equals the
        // wanted one. The whole selector is compared, so "PushButtonQ" does not pick up the rule
        // of "PushButtonQ:hover"; simplified() evens out line breaks and runs of blanks.
        for (const QString& s : m.captured(1).split(QLatin1Char(',')))
            matches = matches || s.simplified() == selector;
        if (!matches)
            continue;
        for (const QString& decl : m.captured(2).split(QLatin1Char(';'))) {
            // Only the first colon separates name from value, because resource paths hold colons
            // too: "border-image: url(:/res/x.png)" gives the key "border-image" and the value
            // "url(:/res/x.png)". The blank rest after the last semicolon has no colon, yields -1
            // and is skipped.
            const int colon = decl.indexOf(QLatin1Char(':'));
            if (colon > 0)
                result.insert(decl.left(colon).trimmed(), decl.mid(colon + 1).simplified());
        }
    }
    return result;
}

// Builds the exact text declarations() returns for an image, so the path in the sheet must be
// written without quotes and without blanks inside the parentheses.
QString imageUrl(const char* file)
{
    return QStringLiteral("url(:/res/img/VT40A_PC/%1)").arg(QLatin1String(file));
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data is no test of
// its own: it fills the table whose rows are handed one by one to the slot of the same name
// without the suffix.
class TestResourceFiles : public QObject {
    Q_OBJECT

private slots:
    void loadedSheetsExist_data();
    void loadedSheetsExist();
    void unloadedSheetsExist();
    void absentSheetsAreAbsent();
    void sheetFolderHoldsNothingElse();
    void fixedSheets();
    void tellingEntries_data();
    void tellingEntries();
    void everyUrlResolves();
    void everySheetParses();
    void namedImages_data();
    void namedImages();
    void everyImageDecodes();
};

void TestResourceFiles::loadedSheetsExist_data()
{
    QTest::addColumn<QString>("name");
    QSet<QString> seen;
    for (const char* name : kLoadedSheets) {
        const QString n = QString::fromLatin1(name);
        bool absent = false;
        for (const char* a : kAbsentSheets)
            absent = absent || n == QLatin1String(a);
        // The second "Combox" is dropped because row names should be unique. Of the 95 entries,
        // that duplicate and the two absent sheets fall away, which leaves 92 rows.
        if (!absent && !seen.contains(n)) {
            seen.insert(n);
            QTest::newRow(name) << n;
        }
    }
}

void TestResourceFiles::loadedSheetsExist()
{
    QFETCH(QString, name);
    QFile file(kSheetDir + name + QStringLiteral(".qss"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // "Slider" is the one loaded sheet allowed to be empty; fixedSheets() even demands zero bytes
    // for it.
    if (name != QLatin1String("Slider"))
        QVERIFY2(file.size() > 0, qPrintable(name + QStringLiteral(" is empty")));
    // UTF-8 text without NUL bytes: the registry decodes up to the first NUL
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains('\0'));
    // Decoding replaces an invalid UTF-8 sequence with U+FFFD, which encodes to other bytes than
    // the original, so only valid UTF-8 survives the round trip unchanged.
    QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
}

void TestResourceFiles::unloadedSheetsExist()
{
    for (const char* name : kUnloadedSheets) {
        const QString path = kSheetDir + QLatin1String(name) + QStringLiteral(".qss");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY2(!readResource(path).isEmpty(), qPrintable(path));
    }
}

// Adding one of these sheets to the resources fails this test as well as
// sheetFolderHoldsNothingElse(); the name then has to leave kAbsentSheets, and loadedSheetsExist()
// starts to check it.
void TestResourceFiles::absentSheetsAreAbsent()
{
    for (const char* name : kAbsentSheets) {
        const QString path = kSheetDir + QLatin1String(name) + QStringLiteral(".qss");
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        QFile file(path);
        QVERIFY(!file.open(QIODevice::ReadOnly));
    }
}

void TestResourceFiles::sheetFolderHoldsNothingElse()
{
    // The set is built from the three lists in this order: loaded names in, absent ones out,
    // unloaded ones in. Removing before inserting would do nothing and leave two names expected
    // that are not there.
    QSet<QString> expected;
    for (const char* name : kLoadedSheets)
        expected.insert(QString::fromLatin1(name) + QStringLiteral(".qss"));
    for (const char* name : kAbsentSheets)
        expected.remove(QString::fromLatin1(name) + QStringLiteral(".qss"));
    for (const char* name : kUnloadedSheets)
        expected.insert(QString::fromLatin1(name) + QStringLiteral(".qss"));

    QSet<QString> present;
    // The iterator stays in this one folder, and fileName() is valid only after next() has moved
    // onto an entry.
    QDirIterator it(kSheetDir, QDir::Files);
    while (it.hasNext()) {
        it.next();
        present.insert(it.fileName());
    }
    QCOMPARE(present, expected);
    // The 95 loaded entries hold 94 names, as "Combox" stands twice; less 2 absent and plus 8
    // unloaded makes 100. A new sheet needs an entry in a list and a higher number here and in
    // everySheetParses().
    QCOMPARE(present.size(), 100);
}

void TestResourceFiles::fixedSheets()
{
    QFile slider(kSheetDir + QStringLiteral("Slider.qss"));
    // size() is 0 for a missing file as well, so this check is what tells the empty sheet from a
    // lost one.
    QVERIFY(slider.exists());
    QCOMPARE(slider.size(), qint64(0));

    const QByteArray dw510 = readResource(kSheetDir + QStringLiteral("DW510.qss"));
    // The exact size pins the file, so even an added blank or a changed line ending in DW510.qss
    // fails here.
    QCOMPARE(dw510.size(), 72);
    const auto main = declarations(QString::fromUtf8(dw510), QStringLiteral("DW510_MainWindow"));
    QCOMPARE(main.value(QStringLiteral("border-image")), imageUrl("bg_img.png"));

    // Loaded twice into two strings: one file, so both hold the same text.
    QVERIFY(!sheetText(QStringLiteral("Combox")).isEmpty());
}

void TestResourceFiles::tellingEntries_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");

    auto row = [](const char* sheet, const char* selector, const char* property, const QString& value) {
        QTest::addRow("%s %s %s", sheet, selector, property)
            << QString::fromLatin1(sheet) << QString::fromLatin1(selector) << QString::fromLatin1(property) << value;
    };
    const QString dialog = QStringLiteral("rgba(55,113,139,1)");
    for (const char* s : {"DialogReset", "DialogUpgrade", "DialogRouteSetting", "DialogNoise"})
        row("Dialog", s, "background-color", dialog);

    // Expected values have to be in the form simplified() leaves: single blanks, none at the ends.
    // Quotes, letter case and the inside of rgba() are compared as they stand.
    const QString yahei14 = QStringLiteral("14px \"Microsoft YaHei\"");
    const QString yahei12 = QStringLiteral("12px \"Microsoft YaHei\"");
    const QString white = QStringLiteral("rgba(254,254,254,1)");
    row("LabelTitleLine", "Label", "background-color", QStringLiteral("rgba(73,137,166,1)"));
    row("LabelTitleLine", "Label", "border", QStringLiteral("0px solid rgba(87,87,87,1)"));
    row("LabelTitleLine", "Label", "font", yahei14);
    row("LabelTitleLine", "Label", "font-weight", QStringLiteral("400"));
    row("LabelTitleLine", "Label", "color", white);

    // File name and selector differ: the sheet PushButtonTitleDialog_close styles PushButtonTitle.
    // Hover and pressed share the _click picture, and disabled shows the same one as the normal
    // state.
    row("PushButtonTitleDialog_close", "PushButtonTitle", "border-image", imageUrl("close_but.png"));
    row("PushButtonTitleDialog_close", "PushButtonTitle:hover", "border-image", imageUrl("close_but_click.png"));
    row("PushButtonTitleDialog_close", "PushButtonTitle:pressed", "border-image", imageUrl("close_but_click.png"));
    row("PushButtonTitleDialog_close", "PushButtonTitle:disabled", "border-image", imageUrl("close_but.png"));

    row("PushButtonDialog", "PushButtonSystem", "font", yahei14);
    row("PushButtonDialog", "PushButtonSystem", "color", white);
    row("PushButtonDialog", "PushButtonSystem", "border-image", imageUrl("CH_but.png"));
    row("PushButtonDialog", "PushButtonSystem:hover", "border-image", imageUrl("CH_but_move.png"));
    row("PushButtonDialog", "PushButtonSystem:pressed", "border-image", imageUrl("CH_but_click.png"));

    row("LabelReset", "Label", "font", yahei14);
    row("LabelReset", "Label", "font-weight", QStringLiteral("400"));
    row("LabelReset", "Label", "color", white);

    const QString dark = QStringLiteral("rgba(26,26,26,1)");
    row("PushButtonConnect_connect", "PushButtonConnect", "border-image", imageUrl("connected_but.png"));
    row("PushButtonConnect_connect", "PushButtonConnect:disabled", "border-image", imageUrl("no_but.png"));
    row("PushButtonConnect_connect", "PushButtonConnect", "font", yahei14);
    row("PushButtonConnect_connect", "PushButtonConnect", "color", dark);
    row("PushButtonConnect_disconnect", "PushButtonConnect", "border-image", imageUrl("ununited_but.png"));
    row("PushButtonConnect_disconnect", "PushButtonConnect:disabled", "border-image", imageUrl("no_but.png"));
    row("PushButtonConnect_disconnect", "PushButtonConnect", "font", yahei14);
    row("PushButtonConnect_disconnect", "PushButtonConnect", "color", dark);

    row("PushButtonSwitchMute_on", "PushButtonSwitch", "border-image", imageUrl("voice_but_click.png"));
    row("PushButtonSwitchMute_off", "PushButtonSwitch", "border-image", imageUrl("voice_but.png"));

    row("Combox", "Combobox", "font", yahei12);
    row("Combox", "Combobox", "color", QStringLiteral("rgba(192,192,192,1)"));
    row("Combox", "Combobox", "background-color", QStringLiteral("rgba(40,92,116,1)"));
    row("Combox", "Combobox::drop-down", "width", QStringLiteral("20px"));
    row("Combox", "Combobox::drop-down", "height", QStringLiteral("20px"));
    row("Combox", "Combobox::down-arrow", "image", imageUrl("dropDown.png"));
    // The blank is the CSS descendant selector and must be a single one here, which is what
    // simplified() makes of the text in the sheet.
    row("Combox", "Combobox QAbstractItemView::item", "min-height", QStringLiteral("24px"));

    row("LabelText", "Label", "font", yahei12);
    row("LabelText", "Label", "font-weight", QStringLiteral("400"));
    row("LabelText", "Label", "color", QStringLiteral("rgba(192,192,192,1)"));

    // a file next to the program, not a resource
    row("LabelTitleLogo", "Label", "border-image", QStringLiteral("url(./logo.png)"));

    row("Test", "WidgetOnPainting", "background-color", QStringLiteral("rgba(87,86,92,1)"));

    const QString arial14 = QStringLiteral("14px \"Arial\"");
    row("PushButtonEQ", "PushButtonEQ", "font", arial14);
    row("PushButtonEQ", "PushButtonEQ", "font-weight", QStringLiteral("400"));
    row("PushButtonEQ", "PushButtonEQ", "color", QStringLiteral("rgba(255,255,255,1)"));
    row("PushButtonEQ", "PushButtonEQ", "background", QStringLiteral("transparent"));
    row("PushButtonEQ_on", "PushButtonEQ", "font", arial14);
    row("PushButtonEQ_on", "PushButtonEQ", "color", QStringLiteral("rgba(225,225,1,1)"));
    row("PushButtonEQ_on", "PushButtonEQ", "background", QStringLiteral("transparent"));

    row("LabelInfoShow", "Label", "font", arial14);
    row("LabelInfoShow", "Label", "font-weight", QStringLiteral("500"));
    row("LabelInfoShow", "Label", "color", QStringLiteral("rgba(186,209,232,1)"));

    // For "left" the names come out as the sheet PushButtonQ_left with arrow_left.png and
    // arrow_left_click.png. The byte arrays are named variables so that the pointers from
    // constData() stay valid during the calls to row(), which copies the text.
    for (const char* side : {"left", "right"}) {
        const QByteArray sheet = QByteArray("PushButtonQ_") + side;
        const QByteArray normal = QByteArray("arrow_") + side + ".png";
        const QByteArray lit = QByteArray("arrow_") + side + "_click.png";
        row(sheet.constData(), "PushButtonQ", "border-image", imageUrl(normal.constData()));
        row(sheet.constData(), "PushButtonQ:hover", "border-image", imageUrl(lit.constData()));
        row(sheet.constData(), "PushButtonQ:pressed", "border-image", imageUrl(lit.constData()));
    }

    row("LabelCar", "Label", "border-image", imageUrl("car_img.png"));
    row("WidgetDelayPic", "WidgetDelayPic", "border-image", imageUrl("car2_img.png"));
    row("WidgetDelayPic", "PushButtonCar", "border-image", imageUrl("speaker_but.png"));
    row("PushButtonCircle_off", "PushButtonChoose", "border-image", imageUrl("delay_dot.png"));
    row("PushButtonCircle_on", "PushButtonChoose", "border-image", imageUrl("delay_dot_click.png"));
    // the source lamps of the title bar are labels
    row("PushButtonCircle_off", "Label", "border-image", imageUrl("delay_dot.png"));
    row("PushButtonCircle_on", "Label", "border-image", imageUrl("delay_dot_click.png"));
    row("PushButtonNoise_on", "PushButtonSwitchText", "border-image", imageUrl("ON_noise.png"));
    row("PushButtonNoise_off", "PushButtonSwitchText", "border-image", imageUrl("OFF_noise.png"));
}

void TestResourceFiles::tellingEntries()
{
    QFETCH(QString, sheet);
    QFETCH(QString, selector);
    QFETCH(QString, property);
    QFETCH(QString, value);
    const QString text = sheetText(sheet);
    // The three checks run from coarse to fine, so the message tells a missing sheet, a missing
    // property and a wrong value apart. Without contains() a missing property would look like an
    // empty value.
    QVERIFY2(!text.isEmpty(), qPrintable(sheet));
    const auto decl = declarations(text, selector);
    QVERIFY2(decl.contains(property), qPrintable(QStringLiteral("%1 { %2 } missing in %3").arg(selector, property, sheet)));
    QCOMPARE(decl.value(property), value);
}

void TestResourceFiles::everyUrlResolves()
{
    // Captures the text between the parentheses without the surrounding blanks. Unlike
    // declarations(), this test leaves comments in, so a url() inside a commented-out rule has to
    // resolve as well.
    const QRegularExpression url(QStringLiteral("url\\(\\s*([^)]*?)\\s*\\)"));
    // Counts references, not distinct images. Without the lower bound at the end, an empty folder
    // or a pattern that matches nothing would pass unnoticed.
    int checked = 0;
    QDirIterator it(kSheetDir, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = QString::fromUtf8(readResource(path));
        auto m = url.globalMatch(text);
        while (m.hasNext()) {
            QString target = m.next().captured(1);
            // Strips one pair of quotes: "abc" with its quotes has 5 characters, and mid(1, 3)
            // leaves abc.
            if (target.size() > 1 && (target.startsWith(QLatin1Char('"')) || target.startsWith(QLatin1Char('\''))))
                target = target.mid(1, target.size() - 2);
            if (target == QLatin1String("./logo.png")) {
                // the optional logo beside the program, named by one sheet only
                QCOMPARE(it.fileName(), QStringLiteral("LabelTitleLogo.qss"));
                continue;
            }
            // The prefix is tested first, so a picture that exists but lies outside the image
            // folder fails too. Decoding comes last, since a file can exist and still be no
            // readable image.
            QVERIFY2(target.startsWith(kImageDir), qPrintable(it.fileName() + QStringLiteral(": ") + target));
            QVERIFY2(QFile::exists(target), qPrintable(it.fileName() + QStringLiteral(": ") + target));
            QVERIFY2(!QImage(target).isNull(), qPrintable(target));
            ++checked;
        }
    }
    QVERIFY(checked > 100);
}

void TestResourceFiles::everySheetParses()
{
    // The style sheet engine warns about a sheet it cannot parse when a
    // widget that carries it is polished.
    static QStringList warnings;
    // The list is static because a message handler is a plain function pointer, so its lambda
    // cannot capture a local. A static keeps its contents between calls and is therefore cleared
    // before use.
    warnings.clear();
    // Replaces the handler of the whole process, so messages that do not match are swallowed while
    // it is installed. The previous one has to be back before the function returns.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtDebugMsg && (msg.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive)
                                   || msg.contains(QLatin1String("parse"), Qt::CaseInsensitive)))
            warnings << msg;
    });
    QDirIterator it(kSheetDir, QDir::Files);
    int sheets = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        // A fresh widget for each sheet keeps the sheets from mixing. The button is a child, so
        // the sheet of host applies to it and it is deleted along with host.
        QWidget host;
        auto* child = new QPushButton(QStringLiteral("x"), &host);
        host.setStyleSheet(QString::fromUtf8(readResource(path)));
        // Polishing is what makes the style apply the sheet. Forcing it here brings the warnings
        // within this pass of the loop, where the file name is known.
        host.ensurePolished();
        child->ensurePolished();
        host.show();
        QCoreApplication::processEvents();
        // Leaves the loop by break and not by a QVERIFY2, which would return from the function
        // with the handler still installed. Sheets after the first bad one are not tried.
        if (!warnings.isEmpty()) {
            warnings.prepend(it.fileName());
            break;
        }
        ++sheets;
    }
    // Restored before the checks, because a failing one returns at once.
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QCOMPARE(sheets, 100);
}

void TestResourceFiles::namedImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    // Every image the Parts name, at the size of the widget that shows it.
    auto row = [](const char* name, int w, int h) { QTest::newRow(name) << QString::fromLatin1(name) << QSize(w, h); };
    row("bg_img.png", 1200, 700);            // main window
    row("EQ_bg.png", 1000, 172);             // EQ graph background
    row("bg_EQCurve.png", 995, 173);
    row("logo.png", 180, 48);                // title logo label
    // The pictures for the states of one button have one size, here 120 x 26; a replacement for
    // one of them must keep it.
    row("CH_but.png", 120, 26);              // message box buttons
    row("CH_but_move.png", 120, 26);
    row("CH_but_click.png", 120, 26);
    row("close_but.png", 22, 22);            // dialog close button
    row("close_but_click.png", 22, 22);
    row("connected_but.png", 127, 34);       // connect button
    row("ununited_but.png", 127, 34);
    row("no_but.png", 127, 34);
    row("voice_but.png", 19, 15);            // mute switches
    row("voice_but_click.png", 19, 15);
    row("dropDown.png", 20, 20);             // combobox drop-down
    row("car_img.png", 94, 153);             // car picture
    row("car2_img.png", 94, 147);            // graphic delay pad
    row("speaker_but.png", 14, 14);          // listener point of the pad
    row("delay_dot.png", 24, 24);            // channel dots
    row("delay_dot_click.png", 24, 24);
    row("arrow_left.png", 13, 14);           // Q handles
    row("arrow_left_click.png", 13, 14);
    row("arrow_right.png", 13, 14);
    row("arrow_right_click.png", 13, 14);
    row("ON_noise.png", 44, 17);             // noise gate switch
    row("OFF_noise.png", 44, 17);
}

void TestResourceFiles::namedImages()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(kImageDir + name);
    // A picture that fails to load has the size 0 x 0, so without this check it would be reported
    // only as a wrong size.
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
}

void TestResourceFiles::everyImageDecodes()
{
    QDirIterator it(kImageDir, QDir::Files);
    int images = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(path.endsWith(QLatin1String(".png")), qPrintable(path));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QVERIFY2(image.width() >= 8 && image.height() >= 6, qPrintable(path));
        ++images;
    }
    // 26 is the number of rows in namedImages_data(), each a separate file in this folder, so
    // fewer would mean that a named image is gone.
    QVERIFY(images >= 26);
}

// Widgets and style sheets need a QApplication, which this macro creates before running the slots.
// The moc file is included below since the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestResourceFiles)
#include "tst_res_files.moc"
