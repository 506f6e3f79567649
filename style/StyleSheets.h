// Style registry: one global style-sheet string per look, filled once at
// start-up from the compiled-in sheets under ":/res/qss/VT40A_PC/".
//
// Each variable is "style" + the base name of its sheet (styleDW510 holds
// DW510.qss). "Combox.qss" is loaded twice, into styleCombox and styleCombox2;
// comboboxes apply styleCombox2. WidgetVolume.qss and WidgetVolumeItem.qss
// are not among the resources, so their strings stay empty.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// In load order.
extern QString stylePushButtonDialog;
extern QString styleLabelTitleLine;
extern QString styleTest;
extern QString styleLineEditClrcle;
extern QString stylePushButtonCircle_off;
extern QString stylePushButtonCircle_on;
extern QString styleLabelCar;
extern QString stylePushButtonDist_off;
extern QString stylePushButtonDist_on;
extern QString styleCombox;
extern QString stylePushButtonChannelReset;
extern QString styleLabelChannelLine;
extern QString styleDW510;
extern QString stylePushButtonSwitchMute_off;
extern QString stylePushButtonSwitchMute_on;
extern QString styleSlider_Channel;
extern QString styleSlider_Channel_on;
extern QString stylePushButtonSwitchdB_on;
extern QString stylePushButtonSwitchdB_off;
extern QString stylePushButtonSwitchChannel_on;
extern QString stylePushButtonSwitchChannel_off;
extern QString stylePushButtonSwitchChannel_link;
extern QString styleLineEditChannel;
extern QString styleSlider_Main;
extern QString styleSlider_Main_on;
extern QString stylePushButtonSlope_on;
extern QString stylePushButtonSlope_off;
extern QString stylePushButtonPass_left;
extern QString stylePushButtonPass_right;
extern QString styleWidgetTop;
extern QString styleLabelIcon;
extern QString stylePushButtonConnect_connect;
extern QString stylePushButtonConnect_disconnect;
extern QString styleSlider;
extern QString styleSlider_green;
extern QString styleSlider_yellow;
extern QString styleSlider_PF;
extern QString styleSlider_green_on;
extern QString styleSlider_yellow_on;
extern QString styleSlider_PF_on;
extern QString styleLineEdit;
extern QString styleWidgetVolume;
extern QString styleWidgetVolumeItem;
extern QString styleLabel;
extern QString styleLabelSliderGroup;
extern QString styleLineEditSliderGroup;
extern QString stylePushButtonSystem;
extern QString styleLineEditSystem;
extern QString stylePushButtonTitle_big;
extern QString stylePushButtonTitle_close;
extern QString stylePushButtonTitle_small;
extern QString styleWidgetTitle;
extern QString styleLineEditVolume;
extern QString styleWidgetPass;
extern QString styleCombox2;
extern QString styleLabelPass;
extern QString styleSlider_vertical;
extern QString styleSlider_vertical_on;
extern QString styleWidgetCurveConfig;
extern QString styleLineEditCurveConfig;
extern QString stylePushButtonMenu;
extern QString styleLineEditSystemPass;
extern QString styleWidgetCurve;
extern QString stylePushButtonCurve_on;
extern QString stylePushButtonCurve_off;
extern QString styleLabelCurveConfig;
extern QString stylePushButtonEQ;
extern QString stylePushButtonEQ_on;
extern QString styleDialog;
extern QString styleLabelReset;
extern QString stylePushButtonQ_left;
extern QString stylePushButtonQ_right;
extern QString styleLabelInfoShow;
extern QString stylePushButtonTitle_on;
extern QString stylePushButtonTitle_off;
extern QString styleLabelText;
extern QString stylePushButtonSwitchDot_off;
extern QString stylePushButtonSwitchDot_on;
extern QString styleLabelBalancePic;
extern QString styleLabelBalanceLine;
extern QString styleWidgetBalanceShow;
extern QString stylePushButtonSwitchFunc_off;
extern QString stylePushButtonSwitchFunc_on;
extern QString stylePushButtonFuncMode_on;
extern QString stylePushButtonFuncMode_off;
extern QString stylePushButtonRoute_off;
extern QString stylePushButtonRoute_on;
extern QString styleWidgetDelayPic;
extern QString styleLabelTitleLogo;
extern QString stylePushButtonDSP_off;
extern QString stylePushButtonDSP_on;
extern QString styleLabelTextWarn;
extern QString stylePushButtonTitleDialog_close;
extern QString stylePushButtonNoise_off;
extern QString stylePushButtonNoise_on;

// Folder of the sheets inside the resources.
inline const char STYLE_SHEET_FOLDER[] = ":/res/qss/VT40A_PC/";

// One registry entry: the variable's name ("styleDW510"), its sheet's file
// name ("DW510.qss") and the string itself.
struct StyleSheetEntry {
    const char* variable;
    const char* file;
    QString* text;
};

// Every entry, in load order (95 of them).
const QVector<StyleSheetEntry>& styleSheetEntries();

// A sheet's bytes as text: UTF-8, up to the first NUL byte.
QString decodeStyleSheet(const QByteArray& bytes);

// Reads every sheet once into its string. A sheet that cannot be opened
// leaves its string empty. Also maps the sheets' font families onto fonts
// that are installed (installFontSubstitutions). Call once, after the
// application object exists and before any widget is built.
void loadStyleSheets();

// The sheets name "Microsoft YaHei" (and a few "Arial"), which a Linux
// desktop usually lacks. Maps each such family onto installed fonts with
// CJK coverage so Chinese text never renders as boxes. Safe to call more
// than once; needs a QGuiApplication.
void installFontSubstitutions();

// The families installFontSubstitutions tries for "Microsoft YaHei", best
// first; only installed ones are used.
QStringList cjkFallbackFamilies();
