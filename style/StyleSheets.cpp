/*
 * Holds the style-sheet strings and fills them from the resources, and maps font families the
 * sheets name onto installed ones. One macro list yields both the string variables and the
 * registry table, so the two cannot drift apart. loadStyleSheets sets up the fonts and then walks
 * the table, writing each decoded sheet through the entry's pointer into its global string. Code
 * that uses a string before that call sees it empty.
 */
#include "StyleSheets.h"

#include <QDebug>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

// X(variable suffix, sheet base name), in load order.
#define VT40_STYLE_SHEETS(X) \
    X(PushButtonDialog, "PushButtonDialog") \
    X(LabelTitleLine, "LabelTitleLine") \
    X(Test, "Test") \
    X(LineEditClrcle, "LineEditClrcle") \
    X(PushButtonCircle_off, "PushButtonCircle_off") \
    X(PushButtonCircle_on, "PushButtonCircle_on") \
    X(LabelCar, "LabelCar") \
    X(PushButtonDist_off, "PushButtonDist_off") \
    X(PushButtonDist_on, "PushButtonDist_on") \
    X(Combox, "Combox") \
    X(PushButtonChannelReset, "PushButtonChannelReset") \
    X(LabelChannelLine, "LabelChannelLine") \
    X(DW510, "DW510") \
    X(PushButtonSwitchMute_off, "PushButtonSwitchMute_off") \
    X(PushButtonSwitchMute_on, "PushButtonSwitchMute_on") \
    X(Slider_Channel, "Slider_Channel") \
    X(Slider_Channel_on, "Slider_Channel_on") \
    X(PushButtonSwitchdB_on, "PushButtonSwitchdB_on") \
    X(PushButtonSwitchdB_off, "PushButtonSwitchdB_off") \
    X(PushButtonSwitchChannel_on, "PushButtonSwitchChannel_on") \
    X(PushButtonSwitchChannel_off, "PushButtonSwitchChannel_off") \
    X(PushButtonSwitchChannel_link, "PushButtonSwitchChannel_link") \
    X(LineEditChannel, "LineEditChannel") \
    X(Slider_Main, "Slider_Main") \
    X(Slider_Main_on, "Slider_Main_on") \
    X(PushButtonSlope_on, "PushButtonSlope_on") \
    X(PushButtonSlope_off, "PushButtonSlope_off") \
    X(PushButtonPass_left, "PushButtonPass_left") \
    X(PushButtonPass_right, "PushButtonPass_right") \
    X(WidgetTop, "WidgetTop") \
    X(LabelIcon, "LabelIcon") \
    X(PushButtonConnect_connect, "PushButtonConnect_connect") \
    X(PushButtonConnect_disconnect, "PushButtonConnect_disconnect") \
    X(Slider, "Slider") \
    X(Slider_green, "Slider_green") \
    X(Slider_yellow, "Slider_yellow") \
    X(Slider_PF, "Slider_PF") \
    X(Slider_green_on, "Slider_green_on") \
    X(Slider_yellow_on, "Slider_yellow_on") \
    X(Slider_PF_on, "Slider_PF_on") \
    X(LineEdit, "LineEdit") \
    X(WidgetVolume, "WidgetVolume") \
    X(WidgetVolumeItem, "WidgetVolumeItem") \
    X(Label, "Label") \
    X(LabelSliderGroup, "LabelSliderGroup") \
    X(LineEditSliderGroup, "LineEditSliderGroup") \
    X(PushButtonSystem, "PushButtonSystem") \
    X(LineEditSystem, "LineEditSystem") \
    X(PushButtonTitle_big, "PushButtonTitle_big") \
    X(PushButtonTitle_close, "PushButtonTitle_close") \
    X(PushButtonTitle_small, "PushButtonTitle_small") \
    X(WidgetTitle, "WidgetTitle") \
    X(LineEditVolume, "LineEditVolume") \
    X(WidgetPass, "WidgetPass") \
    X(Combox2, "Combox") \
    X(LabelPass, "LabelPass") \
    X(Slider_vertical, "Slider_vertical") \
    X(Slider_vertical_on, "Slider_vertical_on") \
    X(WidgetCurveConfig, "WidgetCurveConfig") \
    X(LineEditCurveConfig, "LineEditCurveConfig") \
    X(PushButtonMenu, "PushButtonMenu") \
    X(LineEditSystemPass, "LineEditSystemPass") \
    X(WidgetCurve, "WidgetCurve") \
    X(PushButtonCurve_on, "PushButtonCurve_on") \
    X(PushButtonCurve_off, "PushButtonCurve_off") \
    X(LabelCurveConfig, "LabelCurveConfig") \
    X(PushButtonEQ, "PushButtonEQ") \
    X(PushButtonEQ_on, "PushButtonEQ_on") \
    X(Dialog, "Dialog") \
    X(LabelReset, "LabelReset") \
    X(PushButtonQ_left, "PushButtonQ_left") \
    X(PushButtonQ_right, "PushButtonQ_right") \
    X(LabelInfoShow, "LabelInfoShow") \
    X(PushButtonTitle_on, "PushButtonTitle_on") \
    X(PushButtonTitle_off, "PushButtonTitle_off") \
    X(LabelText, "LabelText") \
    X(PushButtonSwitchDot_off, "PushButtonSwitchDot_off") \
    X(PushButtonSwitchDot_on, "PushButtonSwitchDot_on") \
    X(LabelBalancePic, "LabelBalancePic") \
    X(LabelBalanceLine, "LabelBalanceLine") \
    X(WidgetBalanceShow, "WidgetBalanceShow") \
    X(PushButtonSwitchFunc_off, "PushButtonSwitchFunc_off") \
    X(PushButtonSwitchFunc_on, "PushButtonSwitchFunc_on") \
    X(PushButtonFuncMode_on, "PushButtonFuncMode_on") \
    X(PushButtonFuncMode_off, "PushButtonFuncMode_off") \
    X(PushButtonRoute_off, "PushButtonRoute_off") \
    X(PushButtonRoute_on, "PushButtonRoute_on") \
    X(WidgetDelayPic, "WidgetDelayPic") \
    X(LabelTitleLogo, "LabelTitleLogo") \
    X(PushButtonDSP_off, "PushButtonDSP_off") \
    X(PushButtonDSP_on, "PushButtonDSP_on") \
    X(LabelTextWarn, "LabelTextWarn") \
    X(PushButtonTitleDialog_close, "PushButtonTitleDialog_close") \
    X(PushButtonNoise_off, "PushButtonNoise_off") \
    X(PushButtonNoise_on, "PushButtonNoise_on")

// First expansion of the list: X(DW510, "DW510") becomes the definition QString styleDW510. A new
// sheet also needs its extern line in the header before other files can use it.
#define VT40_DEFINE_STYLE(name, file) QString style##name;
VT40_STYLE_SHEETS(VT40_DEFINE_STYLE)
#undef VT40_DEFINE_STYLE

const QVector<StyleSheetEntry>& styleSheetEntries()
{
// Second expansion: the name is turned into text and joined to its prefix, so X(Combox2, "Combox")
// gives {"styleCombox2", "Combox.qss", &styleCombox2}. Variable and file are separate arguments
// because this one sheet feeds two variables.
#define VT40_STYLE_ENTRY(name, file) StyleSheetEntry{"style" #name, file ".qss", &style##name},
    static const QVector<StyleSheetEntry> entries{VT40_STYLE_SHEETS(VT40_STYLE_ENTRY)};
#undef VT40_STYLE_ENTRY
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference. The entries are const, but the strings they point to remain writable.
    return entries;
}

QString decodeStyleSheet(const QByteArray& bytes)
{
    // indexOf returns -1 when there is no NUL, and then all the bytes are decoded. Otherwise
    // left(nul) drops the NUL and what follows: for the bytes "a{}", NUL, "xy" the index is 3 and
    // the result is "a{}". A NUL in first place gives an empty string.
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

void loadStyleSheets()
{
    // Works from fixed family names and not from the sheets' texts, so it can run before they are
    // read.
    installFontSubstitutions();

    QFile file;
    for (const StyleSheetEntry& entry : styleSheetEntries()) {
        file.setFileName(QLatin1String(STYLE_SHEET_FOLDER) + QLatin1String(entry.file));
        if (file.open(QIODevice::ReadOnly)) {
            *entry.text = decodeStyleSheet(file.readAll());
            // The one QFile serves all the sheets, and its name may only be changed while it is
            // closed.
            file.close();
        } else {
            // On a repeated load this also drops the text of an earlier one.
            entry.text->clear();
        }
        // Compares addresses, not contents, so exactly one entry matches; it is logged even when
        // its sheet could not be opened.
        if (entry.text == &styleDW510)
            qDebug() << "styleDW510" << styleDW510;
    }
}

QStringList cjkFallbackFamilies()
{
    // The order matters: installFontSubstitutions keeps it when it filters the list, and Qt tries
    // substitutes from first to last.
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Droid Sans Fallback"), QStringLiteral("AR PL UMing CN")};
}

void installFontSubstitutions()
{
    // The font database needs a GUI application. The cast gives null both for a plain
    // QCoreApplication and when there is no application object, and the call then changes nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;

    const QStringList installed = QFontDatabase().families();
    // Narrows a wish list to the installed families. It walks the wanted names rather than the
    // installed ones, so the result keeps the order of preference; it is empty when none is
    // installed.
    auto present = [&installed](const QStringList& wanted) {
        QStringList found;
        for (const QString& family : wanted) {
            if (installed.contains(family, Qt::CaseInsensitive))
                found << family;
        }
        return found;
    };

    const QStringList cjk = present(cjkFallbackFamilies());
    // Substitutes for Arial only, tried before the CJK families so that Latin text gets a Latin
    // face.
    const QStringList latin =
        present({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});

    // Families named by the sheets, with the Chinese names of the Windows
    // fonts as they may appear in a sheet too.
    const QStringList cjkFamilies{QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
                                  QStringLiteral("SimSun"), QStringLiteral("宋体"),
                                  QStringLiteral("SimHei"), QStringLiteral("黑体")};
    for (const QString& family : cjkFamilies) {
        // A family that is installed under this very name needs no substitute. Each spelling is
        // checked by itself, so an installed "SimSun" does not stop "宋体" from being mapped. With
        // no CJK font found, no mapping is made.
        if (!installed.contains(family, Qt::CaseInsensitive) && !cjk.isEmpty())
            QFont::insertSubstitutions(family, cjk);
    }
    if (!installed.contains(QStringLiteral("Arial"), Qt::CaseInsensitive)) {
        // The CJK families follow as a fallback for Chinese characters. If only DejaVu Sans and
        // Noto Sans CJK SC are installed, Arial maps to those two, in that order.
        const QStringList arial = latin + cjk;
        if (!arial.isEmpty())
            QFont::insertSubstitutions(QStringLiteral("Arial"), arial);
    }
}
