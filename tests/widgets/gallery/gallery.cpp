// Every control of the toolkit at its real size, in its looks, on a
// 1200 x 700 window styled like the main window, so the style sheets and
// images can be judged by eye.
//
//   vt40_gallery [--english] [--shot out.png]
//
// --shot grabs the window into a PNG and exits.
#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include "Combobox.h"
#include "ControlConfig.h"
#include "Dialog.h"
#include "GlobalConstants.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "Slider.h"
#include "StyleSheets.h"
#include "Widget.h"
#include "WidgetBalanceShow.h"
#include "WidgetSliderGroup.h"

// The window and page panels select by class name; the gallery's own
// classes take the main window's and the channel page's sheets.
class GalleryWindow : public Widget {
    Q_OBJECT
public:
    // Q_OBJECT gives this class a meta-object of its own, and a type selector in a style sheet is
    // matched against the class name found there. Without it the window would report its base
    // class, and the rules rewritten for GalleryWindow would not reach it.
    explicit GalleryWindow(QWidget* parent = nullptr) : Widget(parent) {}
};

// The same arrangement for the page panel. The class name must stay equal to the string that
// buildGallery hands to retarget, or the page loses its sheet.
class GalleryPage : public Widget {
    Q_OBJECT
public:
    explicit GalleryPage(QWidget* parent = nullptr) : Widget(parent) {}
};

namespace {

// Swaps every occurrence of one class name for another. The sheet comes in by value and replace
// edits that copy, so the shared style string is left as it was for other users.
QString retarget(QString sheet, const char* from, const char* to)
{
    return sheet.replace(QLatin1String(from), QLatin1String(to));
}

// Level settings shared by the channel sliders, the channel fields and the master pair, so that a
// slider and its field agree on range and rounding. The value is stored as given, so callers keep
// it within -60 to 0.
ControlConfig levelConfig(float value)
{
    ControlConfig c;
    c.unit = QStringLiteral("dB");
    c.max = 0;
    c.min = -60;
    c.value = value;
    c.step = 0.1f;
    c.decimals = 1;
    c.dataType = DATA_TYPE_FLOAT;
    return c;
}

// Puts one line of plain text at a fixed place. The label is created with the parent it is given,
// which is why the callers here can drop the returned pointer.
Label* caption(QWidget* parent, const QString& text, int x, int y, int w, int h = 16)
{
    auto* l = new Label(parent);
    Label::initLabel(l, text, x, y, w, h, styleLabelText);
    return l;
}

// One output channel strip as the channel panel builds it.
void channelStrip(QWidget* parent, int number, int x, int y, float level, bool muted, bool inverted,
                  int look, bool enabled)
{
    // The children below use coordinates relative to the strip, so x and y move all of them
    // together. The height fits the lowest row: the field and the phase switch start at 177 and
    // are 26 high, which ends at 203.
    auto* strip = new Widget(parent);
    strip->setGeometry(x, y, 87, 203);

    auto* name = new PushButtonChannel(strip);
    // Strip 7 is captioned for channels 7 and 8 together; the others take their own number, so 3
    // gives "CH3". The number itself is still passed on as 7.
    PushButtonChannel::initChannel(name, number == 7 ? QStringLiteral("CH7/8") : QStringLiteral("CH%1").arg(number),
                                   0, 0, 86, 25, stylePushButtonSwitchChannel_on,
                                   stylePushButtonSwitchChannel_off, stylePushButtonSwitchChannel_link, number);
    // Look 1 is checked and 2 is linked. Any other value keeps the unchecked look that initChannel
    // leaves behind.
    if (look == 1)
        name->showChecked();
    else if (look == 2)
        name->showLinked();

    auto* slider = new Slider(strip);
    // The slider and the field further down each get their own config built from the same level,
    // so both start on the same value.
    Slider::initSlider(slider, 5, 36, 76, 98, styleSlider_Channel, levelConfig(level), styleSlider_Channel_on);
    if (number == 2)
        slider->setActive(true);

    auto* mute = new PushButtonSwitch(strip);
    // The binding lists the value for on, the value for off, the starting state, the address and
    // the data type. The starting state is 1 or 0 for on or off and is not itself a device value.
    // The address is a sum computed as int, so the cast makes the step to 16 bits explicit.
    PushButtonSwitch::initSwitch(mute, QString(), 34, 147, 19, 15, stylePushButtonSwitchMute_on,
                                 stylePushButtonSwitchMute_off,
                                 SwitchBinding{1, 0, std::uint8_t(muted), std::uint16_t(channelBase(number) + 1),
                                               DATA_TYPE_U8});

    auto* field = new LineEditNum(strip);
    LineEditNum::initLineEditNum(field, 0, 177, 52, 26, styleLineEditChannel, levelConfig(level));

    auto* phase = new PushButtonSwitchText(strip);
    // The first text belongs to the off state and the second to the on state, so an inverted
    // channel starts with the second one. Its address follows directly after that of the mute
    // switch.
    PushButtonSwitchText::initSwitchText(phase, QStringLiteral("正相"), QStringLiteral("反相"), 53, 177, 34, 26,
                                         stylePushButtonSwitchdB_on, stylePushButtonSwitchdB_off,
                                         SwitchBinding{1, 0, std::uint8_t(inverted),
                                                       std::uint16_t(channelBase(number) + 2), DATA_TYPE_U8});
    // Disabling a widget disables its children too, so this one call puts all five controls of the
    // strip into their disabled look.
    strip->setEnabled(enabled);
}

// Builds the whole scene with fixed coordinates and no layouts. Children of the page are placed
// relative to the page, those of w relative to the window, so moving a control from one to the
// other shifts it by the page's offset of 8, 56.
void buildGallery(GalleryWindow* w)
{
    w->resize(1200, 700);
    w->setStyle(retarget(styleDW510, "DW510_MainWindow", "GalleryWindow"));

    auto* title = new Label(w);
    Label::initLabel(title, QObject::tr("  VT40 控件一览 / toolkit gallery"), 0, 0, 1200, 37, styleLabelTitleLine);

    // A channel page panel holding the EQ-side controls.
    auto* page = new GalleryPage(w);
    // Leaves a margin of 8 on both sides (8 + 1184 = 1192 of 1200) and ends at y 456, above the
    // channel strips that start at 480.
    page->setGeometry(8, 56, 1184, 400);
    page->setStyle(retarget(styleWidgetTop, "WidgetTop", "GalleryPage"));

    auto* legend = new WidgetBalanceShow(page);
    legend->move(110, 12);

    // EQ band gains and their fields.
    caption(page, QStringLiteral("EQ 增益"), 16, 48, 80);
    // Columns are 46 apart and the sliders 40 wide, which leaves a gap of 6. The tenth starts at
    // 110 + 46 * 9 = 524 and ends at 564, clear of the groups that begin at 590.
    for (int band = 0; band < 10; ++band) {
        ControlConfig g;
        g.unit = QString();
        g.max = 12;
        g.min = -12;
        // Gives -7, -3.5, 0, 3.5 and 7, then the same five again, so handles show up on both sides
        // of zero and stay inside the range of 12 either way.
        g.value = (band % 5 - 2) * 3.5f;
        g.step = 0.1f;
        g.decimals = 1;
        auto* s = new Slider(page);
        Slider::initSlider(s, 110 + 46 * band, 48, 40, 150, styleSlider_vertical, g, styleSlider_vertical_on);
        // Band 3 shows the active look and band 9 the disabled one; the rest stay normal for
        // comparison.
        if (band == 3)
            s->setActive(true);
        if (band == 9)
            s->setEnabled(false);
        auto* f = new LineEditNum(page);
        LineEditNum::initLineEditNum(f, 110 + 46 * band, 204, 42, 17, styleLineEditSystemPass, g);
    }

    // Crossover and tone slider groups.
    ControlConfig hpf;
    hpf.unit = QStringLiteral("Hz");
    hpf.max = 20000;
    hpf.min = 20;
    hpf.value = 20;
    hpf.step = 1;
    hpf.minText = QStringLiteral("OFF");
    hpf.noDecimalsAbove10000 = 1;
    // Starts as a copy of hpf and moves the "OFF" text from the lower end to the upper. Clearing
    // minText matters, because the copy would otherwise carry the text at both ends.
    ControlConfig lpf = hpf;
    lpf.minText.clear();
    lpf.maxText = QStringLiteral("OFF");
    lpf.value = 3500;
    ControlConfig tone;
    tone.unit = QStringLiteral("dB");
    tone.max = 12;
    tone.min = -12;
    tone.value = 4.5f;
    tone.step = 0.5f;
    tone.decimals = 1;
    const struct {
        const char* title;
        ControlConfig config;
    } groups[] = {{"高通", hpf}, {"低通", lpf}, {"低音", tone}, {"中音", tone}};
    // Fills a grid of two columns and two rows: the remainder picks the column and the quotient
    // the row, so i = 3 lands at 740, 98. The bound of 4 must match the length of groups.
    for (int i = 0; i < 4; ++i) {
        auto* g = new WidgetSliderGroup(page);
        // The titles are plain char strings holding Chinese text, so they are decoded as UTF-8; a
        // Latin-1 conversion would garble them.
        WidgetSliderGroup::initSliderGroup(g, QString::fromUtf8(groups[i].title), 590 + 150 * (i % 2),
                                           48 + 50 * (i / 2), 140, 45, styleSlider_PF,
                                           styleLineEditSystemPass, groups[i].config, styleSlider_PF_on);
        // Calls the slot directly to show one group as active without anyone clicking into it.
        if (i == 1)
            g->on_itemEditActivate(true);
    }

    // Choice buttons: crossover slopes and delay units.
    caption(page, QStringLiteral("斜率"), 590, 160, 60);
    const char* slopes[] = {"12dB", "24dB", "36dB", "48dB"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new PushButtonChoose(page);
        // The ids come out as 1, 3, 5 and 7 for the four slopes.
        PushButtonChoose::initChoose(b, QString::fromLatin1(slopes[i]), 590 + 52 * i, 180, 48, 20,
                                     stylePushButtonSlope_on, stylePushButtonSlope_off, 2 * i + 1);
        // Selecting affects only this button. No click handler is connected here to deselect the
        // others, so the single choice shown at the start comes from calling select just once.
        if (i == 1)
            b->select();
    }
    // Delay units: round 20 x 20 buttons with a caption beside each.
    const char* units[] = {"ms", "cm", "inch"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new PushButtonChoose(page);
        PushButtonChoose::initChoose(b, QString(), 820 + 62 * i, 180, 20, 20, stylePushButtonDist_on,
                                     stylePushButtonDist_off, i);
        if (i == 0)
            b->select();
        // The caption starts 4 to the right of the 20 wide button (820 + 20 + 4 = 844). At 16
        // high, an offset of 2 centres it on the button's 20.
        caption(page, QString::fromLatin1(units[i]), 844 + 62 * i, 182, 34);
    }

    // Mode switches and command buttons.
    auto* eqMode = new PushButtonSwitchText(page);
    PushButtonSwitchText::initSwitchText(eqMode, QStringLiteral("参数\n均衡"), QStringLiteral("图示\n均衡"), 16, 240, 64,
                                         40, stylePushButtonSwitchFunc_on, stylePushButtonSwitchFunc_off,
                                         SwitchBinding{1, 0, 0, 0, DATA_TYPE_U8});
    auto* eqMode2 = new PushButtonSwitchText(page);
    // The same switch as the one before but starting on, so both texts and both sheets can be seen
    // side by side.
    PushButtonSwitchText::initSwitchText(eqMode2, QStringLiteral("参数\n均衡"), QStringLiteral("图示\n均衡"), 86, 240,
                                         64, 40, stylePushButtonSwitchFunc_on, stylePushButtonSwitchFunc_off,
                                         SwitchBinding{1, 0, 1, 0, DATA_TYPE_U8});
    auto* funcMode = new PushButtonSwitchText(page);
    PushButtonSwitchText::initSwitchText(funcMode, QStringLiteral("全频模式"), QStringLiteral("三分频模式"), 160, 250,
                                         100, 26, stylePushButtonFuncMode_on, stylePushButtonFuncMode_off,
                                         SwitchBinding{1, 0, 1, 0, DATA_TYPE_U8});
    auto* delayMode = new PushButtonSwitchText(page);
    PushButtonSwitchText::initSwitchText(delayMode, QStringLiteral("参数延时"), QStringLiteral("图示延时"), 270, 250,
                                         100, 26, stylePushButtonFuncMode_on, stylePushButtonFuncMode_off,
                                         SwitchBinding{1, 0, 0, 0, DATA_TYPE_U8});
    auto* reset = new PushButtonSystem(page);
    PushButtonSystem::initButton(reset, QStringLiteral("延时复位"), 380, 250, 90, 26, stylePushButtonChannelReset);
    auto* dialogButton = new PushButtonSystem(page);
    PushButtonSystem::initButton(dialogButton, QStringLiteral("确认"), 480, 250, 90, 26, stylePushButtonDialog);
    auto* disabledButton = new PushButtonSystem(page);
    // Shares its sheet with the button above it, so the disabled look can be compared with the
    // normal one.
    PushButtonSystem::initButton(disabledButton, QStringLiteral("取消"), 480, 282, 90, 26, stylePushButtonDialog);
    disabledButton->setEnabled(false);

    // Small switches: EQ dots, routing points, noise gate, DSP.
    for (int i = 0; i < 4; ++i) {
        auto* dot = new PushButtonSwitch(page);
        // The starting state alternates 0, 1, 0, 1, so both images appear twice in the row; the
        // routing points do the same.
        PushButtonSwitch::initSwitch(dot, QString(), 16 + 26 * i, 300, 20, 20, stylePushButtonSwitchDot_on,
                                     stylePushButtonSwitchDot_off, SwitchBinding{1, 0, std::uint8_t(i % 2), 0, 2});
        auto* route = new PushButtonSwitch(page);
        PushButtonSwitch::initSwitch(route, QString(), 130 + 30 * i, 300, 24, 24, stylePushButtonRoute_on,
                                     stylePushButtonRoute_off, SwitchBinding{1, 0, std::uint8_t(i % 2), 0, 2});
    }
    auto* noise = new PushButtonSwitchText(page);
    // Here on stands for 0 and off for 1. The third entry is the state and not the value, so the
    // switch starts on, shows its second text and has the value 0.
    PushButtonSwitchText::initSwitchText(noise, QStringLiteral("  关"), QStringLiteral("开  "), 270, 296, 70, 26,
                                         stylePushButtonNoise_on, stylePushButtonNoise_off,
                                         SwitchBinding{0, 1, 1, 41, DATA_TYPE_U8});
    auto* dsp = new PushButtonSwitch(page);
    PushButtonSwitch::initSwitch(dsp, QString(), 350, 292, 50, 34, stylePushButtonDSP_on, stylePushButtonDSP_off,
                                 SwitchBinding{1, 0, 1, 39, DATA_TYPE_U8});

    // Device list and connect button in its three states.
    auto* usb = new Combobox(page);
    Combobox::initCombobox(usb, QString(), 590, 230, 110, 24, styleCombox2,
                           {QStringLiteral("USB1"), QStringLiteral("USB2")});
    auto* link = new Combobox(page);
    Combobox::initCombobox(link, QString(), 710, 230, 110, 24, styleCombox2,
                           {QStringLiteral(" 关"), QStringLiteral("前排联调"), QStringLiteral("后排联调")});
    // State 0 becomes connected, state 1 connecting, and state 2 is left as initStatus set it,
    // disconnected. The third button wraps to the second row at 590, 314, and the disabled one
    // fills the place beside it.
    for (int state = 0; state < 3; ++state) {
        auto* connect = new PushButtonConnect(page);
        PushButtonConnect::initButton(connect, QString(), 590 + 120 * (state % 2), 270 + 44 * (state / 2), 110, 34);
        connect->initStatus();
        if (state == 0)
            connect->on_statusChanged(true);
        else if (state == 1)
            connect->changeConnecting();
    }
    auto* disabledConnect = new PushButtonConnect(page);
    PushButtonConnect::initButton(disabledConnect, QString(), 710, 314, 110, 34);
    disabledConnect->initStatus();
    disabledConnect->setEnabled(false);

    caption(page, QStringLiteral("普通标签 Label text"), 16, 340, 200);
    auto* warn = new Label(page);
    Label::initLabel(warn, QStringLiteral("请将主机音量调到最小"), 16, 362, 200, 16, styleLabelTextWarn);

    // Bottom strip: seven channel strips and the master level.
    const float levels[] = {0, -6.5f, -12, -20, -33.3f, -45, -60};
    // Strip 1 is checked, 3 linked, 4 muted and 6 disabled, and the even ones are inverted. Strips
    // are 95 apart and 87 wide, so the seventh ends at 13 + 570 + 87 = 670, short of the master
    // slider at 690.
    for (int ch = 1; ch <= 7; ++ch)
        channelStrip(w, ch, 13 + 95 * (ch - 1), 480, levels[ch - 1], ch == 4, ch % 2 == 0, ch == 1 ? 1 : ch == 3 ? 2 : 0,
                     ch != 6);
    auto* master = new Slider(w);
    ControlConfig masterConfig = levelConfig(-10);
    Slider::initSlider(master, 690, 500, 60, 160, styleSlider_Main, masterConfig, styleSlider_Main_on);
    auto* masterField = new LineEditNum(w);
    LineEditNum::initLineEditNum(masterField, 690, 665, 60, 24, styleLineEditChannel, masterConfig);
    auto* masterMute = new PushButtonSwitch(w);
    PushButtonSwitch::initSwitch(masterMute, QString(), 760, 640, 19, 15, stylePushButtonSwitchMute_on,
                                 stylePushButtonSwitchMute_off, SwitchBinding{1, 0, 1, 13, DATA_TYPE_U8});

    // The two message layouts, embedded so the window grab holds them.
    auto* notice = new DialogReset(w);
    // With the plain widget flag the dialog is an ordinary child drawn inside w; as a window of
    // its own it would be missing from what grab returns.
    notice->setWindowFlags(Qt::Widget);
    auto* noticeLine = new Label(notice);
    Label::initLabel(noticeLine, QStringLiteral("连接失败，请检查设备!"), 1, 72, 315, 20, styleLabelReset);
    noticeLine->setAlignment(Qt::AlignCenter);
    DialogReset::initTitleBar(notice, QStringLiteral("  提示"), 0, 0, 315, 130, styleDialog, false);
    notice->move(850, 470);

    auto* confirm = new DialogReset(w);
    confirm->setWindowFlags(Qt::Widget);
    auto* ok = new PushButtonSystem(confirm);
    PushButtonSystem::initButton(ok, QStringLiteral("确认"), 23, 137, 120, 26, stylePushButtonDialog);
    auto* cancel = new PushButtonSystem(confirm);
    PushButtonSystem::initButton(cancel, QStringLiteral("取消"), 166, 137, 120, 26, stylePushButtonDialog);
    DialogReset::initTitleBar(confirm, QStringLiteral("  提示"), 0, 0, 315, 194, styleDialog, false);
    auto* question = new Label(confirm);
    Label::initLabel(question, QStringLiteral("该操作会恢复到出厂时的状态"), 0, 90, 315, 20, styleLabelReset);
    question->setAlignment(Qt::AlignCenter);
    auto* warning = new Label(confirm);
    Label::initLabel(warning, QStringLiteral("警告!"), 139, 60, 208, 20, styleLabelReset);
    // Lines up with the lower right corner of the page: 877 + 315 = 1192 and 262 + 194 = 456. It
    // covers part of the page, so raise keeps it above its siblings.
    confirm->move(877, 56 + 206);
    confirm->raise();
}

}  // namespace

// Runs the gallery until it is closed, or until the screenshot has been taken. The style sheets
// are loaded before buildGallery, which reads the style strings while it creates the controls.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    loadStyleSheets();

    const QStringList args = app.arguments();
    // Installing a translator does not hand over ownership, so it lives in main for as long as the
    // event loop runs. It is installed before the controls are built because they look up their
    // texts then. If the file fails to load, the texts stay Chinese.
    QTranslator english;
    if (args.contains(QStringLiteral("--english")) && english.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)))
        QCoreApplication::installTranslator(&english);

    GalleryWindow window;
    window.setWindowTitle(QStringLiteral("VT40 toolkit gallery"));
    buildGallery(&window);
    // Called once every child has its place, and before the window is shown.
    window.captureLayout();
    window.show();

    const int shot = args.indexOf(QStringLiteral("--shot"));
    // A missing option gives -1. If the option comes last with no file name after it, it is
    // ignored and the window stays open.
    if (shot >= 0 && shot + 1 < args.size()) {
        const QString file = args.at(shot + 1);
        // The delay gives the event loop time to show and paint the window first. The file name is
        // captured by value because the local string is gone when the timer fires; the window
        // lives in main until exec returns, so a reference is enough.
        QTimer::singleShot(800, [&window, file] {
            const bool saved = window.grab().save(file);
            // Ends exec with 0, or with 1 if the image could not be written, so a calling script
            // can tell. The image format follows the suffix of the file name.
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}

#include "gallery.moc"
