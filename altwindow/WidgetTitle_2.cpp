/*
 * Runs the alternate window's title bar: it minimizes, maximizes, closes and drags the window, and
 * turns buttons and menu entries into device requests or evt_ signals for the owner. Values from
 * outside come in through the setters, which update the controls. Dialogs run in exec(), whose
 * nested event loop keeps the slots here live, so a reported noise threshold can still reach the
 * open dialog through m_noiseField. The threshold member keeps the last report between dialogs. A
 * factory reset and a preset recall both send their write first and then read everything again.
 */
#include "WidgetTitle_2.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "Dialog.h"
#include "DialogUpgrade.h"
#include "HoverRelease.h"
#include "LanguageSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"


namespace {

const char kSoftwareVersion[] = "VT40v1.3.2_200401A";
// Limits for both the dialog's field and the reported threshold, so the field is not given a start
// value outside its own range.
constexpr float kNoiseMax = -20.0f;
constexpr float kNoiseMin = -60.0f;

}  // namespace

WidgetTitle_2::WidgetTitle_2(QWidget* parent) : Widget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);

    m_bridge = commandButton("buttonBridge", tr("桥接"), 1036);
    m_save = commandButton("buttonSave", tr("保存"), 1088);
    m_call = commandButton("buttonCall", tr("调用"), 1141);
    connect(m_bridge, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonBridgeClick);
    connect(m_save, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonSaveClick);
    connect(m_call, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonCallClick);

    m_connect = new PushButtonConnect(this);
    m_connect->setObjectName(QStringLiteral("buttonConnect"));
    PushButtonConnect::initButton(m_connect, QString(), 196, 25, 127, 26);
    m_connect->initStatus();
    qDebug() << "6666666666666" << stylePushButtonConnect_disconnect;

    m_usbList = new Combobox(this);
    m_usbList->setObjectName(QStringLiteral("comboUsb"));
    Combobox::initCombobox(m_usbList, QString(), 331, 25, 98, 26, styleCombox2, QStringList());
    // Connections by SIGNAL and SLOT text are matched at run time: after a rename or a changed
    // parameter this still compiles, but the slot is no longer called.
    connect(m_usbList, SIGNAL(evt_indexChanged(int)), this, SLOT(on_ComboboxUSBIndex(int)));

    connect(m_connect, &PushButton::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_connect, &PushButton::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_logo = new Label(this);
    m_logo->setObjectName(QStringLiteral("labelLogo"));
    Label::initLabel(m_logo, QString(), 13, 14, 115, 29, styleLabelIcon);
    m_minimize = windowButton("buttonMinimize", 1098, stylePushButtonTitle_small);
    m_minimize->setStyleSheet(stylePushButtonTitle_small);
    m_maximize = windowButton("buttonMaximize", 1131, stylePushButtonTitle_big);
    m_close = windowButton("buttonClose", 1164, stylePushButtonTitle_close);
    m_options = new PushButtonTitle(this);
    m_options->setObjectName(QStringLiteral("buttonOptions"));
    PushButtonTitle::initButton(m_options, tr(" 选项"), 957, 28, 75, 24, stylePushButtonMenu);

    // Menus have no parent and live as long as the title bar.
    m_optionsMenu = new QMenu;
    m_optionsMenu->setObjectName(QStringLiteral("menuOptions"));
    m_languageMenu = new QMenu;
    m_languageMenu->setObjectName(QStringLiteral("menuLanguage"));
    m_actionLanguage = m_optionsMenu->addAction(tr("  语言"));
    m_actionFactoryReset = m_optionsMenu->addAction(tr("  恢复出厂设置"));
    m_actionNoise = m_optionsMenu->addAction(tr("  噪声门阈值"));
    m_actionFirmwareVersion = m_optionsMenu->addAction(tr("  查看固件版本号"));
    m_actionSoftwareVersion = m_optionsMenu->addAction(tr("  查看软件版本号"));
    m_actionUpgrade = m_optionsMenu->addAction(tr("  固件升级"));
    // The language names are not passed through tr() and updateLanguageText() leaves them alone,
    // so each stays readable to someone who cannot read the current language.
    m_actionEnglish = m_languageMenu->addAction(QStringLiteral("  English"));
    m_actionChinese = m_languageMenu->addAction(QStringLiteral("  中文"));
    m_actionLanguage->setObjectName(QStringLiteral("actionLanguage"));
    m_actionFactoryReset->setObjectName(QStringLiteral("actionFactoryReset"));
    m_actionNoise->setObjectName(QStringLiteral("actionNoise"));
    m_actionFirmwareVersion->setObjectName(QStringLiteral("actionFirmwareVersion"));
    m_actionSoftwareVersion->setObjectName(QStringLiteral("actionSoftwareVersion"));
    m_actionUpgrade->setObjectName(QStringLiteral("actionUpgrade"));
    m_actionEnglish->setObjectName(QStringLiteral("actionEnglish"));
    m_actionChinese->setObjectName(QStringLiteral("actionChinese"));
    m_optionsMenu->setStyleSheet(stylePushButtonMenu);
    m_languageMenu->setStyleSheet(stylePushButtonMenu);
    // setMenu() does not take ownership of the menu, which is why the destructor deletes it.
    m_options->setMenu(m_optionsMenu);
    // The menu takes the pointer's moves while open: the button learns from
    // it that the pointer left.
    HoverRelease::afterMenu(m_options);
    m_actionLanguage->setMenu(m_languageMenu);

    connect(m_actionLanguage, &QAction::triggered, this, &WidgetTitle_2::on_action_1);
    connect(m_actionFactoryReset, &QAction::triggered, this, &WidgetTitle_2::on_action_2);
    connect(m_actionFirmwareVersion, &QAction::triggered, this, &WidgetTitle_2::on_action_3);
    connect(m_actionSoftwareVersion, &QAction::triggered, this, &WidgetTitle_2::on_action_4);
    connect(m_actionUpgrade, &QAction::triggered, this, &WidgetTitle_2::on_action_5);
    connect(m_actionEnglish, &QAction::triggered, this, &WidgetTitle_2::on_action_6);
    connect(m_actionChinese, &QAction::triggered, this, &WidgetTitle_2::on_action_7);
    connect(m_actionNoise, &QAction::triggered, this, &WidgetTitle_2::on_action_11);

    setProperty("titleBar", true);
    setObjectName(QStringLiteral("titleBar"));

    // All three window buttons share one slot, which tells them apart by sender().
    connect(m_minimize, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_maximize, SIGNAL(clicked(bool)), this, SLOT(onClicked()));
    connect(m_close, SIGNAL(clicked(bool)), this, SLOT(onClicked()));

    m_routeSwitch = new PushButtonSwitch(this);
    m_routeSwitch->setObjectName(QStringLiteral("switchRoute"));
    PushButtonSwitch::initSwitch(m_routeSwitch, tr("路由设置"), 958, 1, 125, 24, stylePushButtonRoute_on,
                                 stylePushButtonRoute_off, SwitchBinding{1, 0, 0, 0, DATA_TYPE_U8});
    // The switch's change leaves the title bar as evt_routeSwitch, sent by the slot connected
    // here.
    connect(m_routeSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetTitle_2::on_pushbuttonRouteClick);

    // The tip line (DSP on or off) between the device list and the buttons.
    m_tips = new Label(this);
    m_tips->setObjectName(QStringLiteral("labelTips"));
    Label::initLabel(m_tips, QString(), 445, 30, 300, 20, styleLabelTextWarn);
    m_tips->hide();
    m_tipsTimer = new QTimer(this);
    // A single shot hides the tip once; showTips() starts the timer anew for each timed tip.
    m_tipsTimer->setSingleShot(true);
    connect(m_tipsTimer, &QTimer::timeout, this, &WidgetTitle_2::on_timeoutTips);

    softwareText = QString::fromLatin1(kSoftwareVersion);
    resize(1200, 55);
    setStyleSheet(styleWidgetTitle);
}

WidgetTitle_2::~WidgetTitle_2()
{
    // The application keeps a plain pointer to an installed translator, so a loaded one is taken
    // off its list before this member is destroyed.
    if (!translator.isEmpty())
        QCoreApplication::removeTranslator(&translator);
    // The menus have no parent to delete them. Each takes along the actions that addAction()
    // created in it.
    delete m_optionsMenu;
    delete m_languageMenu;
}

PushButtonSystem* WidgetTitle_2::commandButton(const char* name, const QString& text, int x)
{
    auto* button = new PushButtonSystem(this);
    button->setObjectName(QLatin1String(name));
    // Only x differs between the command buttons. At 49 wide they end at 1085, 1137 and 1190, so a
    // wider button would run into its neighbour at 1088 or 1141.
    PushButtonSystem::initButton(button, text, x, 28, 49, 24, stylePushButtonChannelReset);
    return button;
}

PushButtonTitle* WidgetTitle_2::windowButton(const char* name, int x, const QString& style)
{
    auto* button = new PushButtonTitle(this);
    button->setObjectName(QLatin1String(name));
    // The window buttons are 27 wide and stand 33 apart, from 1098 to 1164, which leaves 6 pixels
    // between them.
    PushButtonTitle::initButton(button, QString(), x, 4, 27, 22, style);
    return button;
}

// ---------------------------------------------------------------- operations of the window

void WidgetTitle_2::setOptionsEnabled(bool on)
{
    m_options->setEnabled(on);
}

void WidgetTitle_2::setDspSwitch(std::uint8_t value)
{
    dspValue = value;
}

void WidgetTitle_2::showTips(int ms, const QString& text)
{
    m_tips->setText(text);
    m_tips->show();
    // Stops the countdown of an earlier tip, which would otherwise hide the new one too soon.
    // After showTips(3000, a), a call of showTips(0, b) one second later would lose b after two
    // more seconds. With ms of 0 or less the tip stays until another call replaces or times it.
    m_tipsTimer->stop();
    if (ms > 0)
        m_tipsTimer->start(ms);
}

void WidgetTitle_2::on_timeoutTips()
{
    m_tips->hide();
}

void WidgetTitle_2::setConnectStatus(bool connected)
{
    m_connect->on_statusChanged(connected);
}

void WidgetTitle_2::setConnectEnabled(bool on)
{
    m_connect->setEnabled(on);
}

void WidgetTitle_2::setUsbDeviceCount(int n)
{
    // Clearing and refilling change the current entry; each change is
    // reported through on_ComboboxUSBIndex, as the user's would be.
    m_usbList->clear();
    // Entry 0 is USB1. Refilling a filled list with n = 2 reports -1 for the clear and 0 for the
    // first entry; adding USB2 does not change the current one. The stored index therefore ends at
    // 0, whatever was chosen before. With n = 0 the list stays empty and the stored index is kept.
    for (int i = 1; i <= n; ++i)
        m_usbList->addItem(QStringLiteral("USB%1").arg(i));
}

void WidgetTitle_2::updateLanguageText(LANGUAGE_NUM language)
{
    Q_UNUSED(language);
    // tr() looks the text up in the translators installed at this moment, so the language must be
    // switched before this runs. The dialogs need no update here, as they fetch their texts each
    // time they open.
    m_options->setText(tr(" 选项"));
    m_actionLanguage->setText(tr("  语言"));
    m_actionFactoryReset->setText(tr("  恢复出厂设置"));
    m_actionFirmwareVersion->setText(tr("  查看固件版本号"));
    m_actionSoftwareVersion->setText(tr("  查看软件版本号"));
    m_actionUpgrade->setText(tr("  固件升级"));
    m_actionNoise->setText(tr("  噪声门阈值"));
}

// ---------------------------------------------------------------- window buttons and dragging

void WidgetTitle_2::onClicked()
{
    // sender() is null when the slot is called directly rather than by a signal; the check below
    // then makes the call do nothing.
    auto* button = qobject_cast<QPushButton*>(sender());
    QWidget* top = window();
    if (!button || !top->isWindow())
        return;
    if (button == m_minimize)
        top->showMinimized();
    else if (button == m_maximize)
        top->isMaximized() ? top->showNormal() : top->showMaximized();
    else if (button == m_close)
        top->close();
}

bool WidgetTitle_2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange) {
        updateMaximize();
        // Returning true ends the event here, so the watched object's own handlers do not get the
        // resize or state change.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void WidgetTitle_2::updateMaximize()
{
    QWidget* top = window();
    if (!top->isWindow())
        return;
    if (top->isMaximized()) {
        m_maximize->setToolTip(QStringLiteral("Restore"));
        // The property gives style sheet rules something to select on, so the button can look
        // different in each state.
        m_maximize->setProperty("maximizeProperty", QStringLiteral("restore"));
    } else {
        m_maximize->setProperty("maximizeProperty", QStringLiteral("maximize"));
        m_maximize->setToolTip(QStringLiteral("Maximize"));
    }
    // Qt does not evaluate style sheet rules again when a dynamic property changes. Setting the
    // style makes the button polish itself anew, so this must come after the property is set.
    m_maximize->setStyle(QApplication::style());
}

void WidgetTitle_2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed = true;
        // Positions are kept in screen coordinates. Local ones would shift with the window while
        // it is being dragged.
        lastPos = event->globalPos();
    }
}

void WidgetTitle_2::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed)
        return;
    // The parent moves by the pointer's step since the last event: from (500, 20) to (510, 25) it
    // goes 10 right and 5 down. geometry() leaves out a window frame while move() counts it, so
    // the two agree only for a parent without a frame; with one, the window would creep at each
    // step.
    if (QWidget* target = parentWidget())
        target->move(target->geometry().topLeft() + (event->globalPos() - lastPos));
    // Without this the next event would add the distance already moved once more.
    lastPos = event->globalPos();
}

void WidgetTitle_2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed = false;
}

void WidgetTitle_2::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    // Goes through the button so that sender() in onClicked() is m_maximize. The second press of a
    // double click arrives here and not in mousePressEvent(), so pressed stays false and the
    // window is not dragged right after it changes size.
    m_maximize->click();
}

// ---------------------------------------------------------------- Options menu

void WidgetTitle_2::on_action_1()
{
    qDebug() << "Enclish";
}

void WidgetTitle_2::sendReadAll()
{
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}

void WidgetTitle_2::on_action_2()
{
    qDebug() << "恢复出厂设置";
    const int result = DialogReset::showConfirm(this, tr("  提示"), tr("该操作会恢复到出厂时的状态"), tr("确认"),
                                                tr("取消"), tr("警告!"));
    // Anything but 1 counts as a refusal, and nothing has been sent by then.
    if (result != 1) {
        qDebug() << "取消";
        return;
    }
    qDebug() << "确定";
    RequestData* reset = newRequest(DATA_TYPE_U8, System_Factory_Reset, CMD_WRITE);
    reset->data[0] = FACTORY_RESET_CODE;
    qDebug() << "恢复出厂设置" << FACTORY_RESET_CODE;
    sendData(reset);
    // Queued behind the reset, so that the values asked for are those after it.
    sendReadAll();
    emit evt_resetUI();
}

void WidgetTitle_2::on_action_3()
{
    qDebug() << "查看固件版本号";
    const int result = DialogReset::showNotice(this, tr("  提示"), firmwareText, 17);
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetTitle_2::on_action_4()
{
    qDebug() << "查看软件版本号";
    const int result = DialogReset::showNotice(this, tr("  提示"), softwareText);
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetTitle_2::on_action_5()
{
    qDebug() << "固件升级";
    // The dialog wires its own cancel and close buttons.
    QPointer<DialogUpgrade> dialog = new DialogUpgrade(this);
    dialog->setObjectName(QStringLiteral("dialogUpgrade"));
    const int result = dialog->exec();
    if (result == 0)
        qDebug() << "取消";
    if (dialog)
        dialog->deleteLater();
}

void WidgetTitle_2::on_action_6()
{
    qDebug() << "English";
    // The argument is worked out first, so the switch is done before any slot calls tr().
    // Listeners get the language that switchLanguage() returns, which they should use rather than
    // assume the requested one.
    emit evt_languageChanged(switchLanguage(translator, LANGUAGE_ENGLISH));
}

void WidgetTitle_2::on_action_7()
{
    qDebug() << "中文";
    emit evt_languageChanged(switchLanguage(translator, LANGUAGE_CHINESE));
}

// ---------------------------------------------------------------- noise gate threshold

void WidgetTitle_2::on_action_11()
{
    qDebug() << "噪声门阈值";
    // Kept in a member, like the field below, because the Get and Set slots and incoming reports
    // run while exec() is still waiting. Both members are set only while this dialog is in use.
    m_noiseDialog = new DialogReset(this);
    DialogReset* dialog = m_noiseDialog;
    auto* get = new PushButtonSystem(dialog);
    get->setObjectName(QStringLiteral("buttonGet"));
    PushButtonSystem::initButton(get, tr("获取"), 144, 70, 64, 26, stylePushButtonDialog);
    auto* set = new PushButtonSystem(dialog);
    set->setObjectName(QStringLiteral("buttonSet"));
    PushButtonSystem::initButton(set, tr("设置"), 219, 70, 64, 26, stylePushButtonDialog);
    connect(get, &QPushButton::clicked, this, &WidgetTitle_2::on_action_11Get);
    // The number passed on is only logged; on_action_11Set() takes the threshold from the field.
    connect(set, &QPushButton::clicked, this, [this](bool checked) { on_action_11Set(checked ? 1.0f : 0.0f); });

    ControlConfig config;
    config.max = kNoiseMax;
    config.min = kNoiseMin;
    config.value = threshold;  // the last threshold the device reported
    // Step and decimals match the one decimal to which on_action_11Set() rounds.
    config.step = 0.1f;
    config.decimals = 1;
    config.scale = 1;
    config.dataType = DATA_TYPE_FLOAT;
    m_noiseField = new LineEditNum(dialog);
    m_noiseField->setObjectName(QStringLiteral("editThreshold"));
    LineEditNum::initLineEditNum(m_noiseField, 32, 70, 101, 26, styleLineEditClrcle, config);
    // Set takes the typed text itself; a press on it must not put a garbled
    // text back first.
    m_noiseField->setCommitOnPressOutside(false);
    DialogReset::initTitleBar(dialog, tr("  提示"), 354, 166, 315, 130, styleDialog, true);

    // Get and Set do their work while the dialog is open, so the result decides nothing and is
    // only logged.
    const int result = dialog->exec();
    qDebug() << (result == 1 ? "确定" : "取消");
    if (m_noiseDialog)
        m_noiseDialog->deleteLater();  // the field goes with it
    // deleteLater() acts only once control is back in the event loop. Clearing both pointers now
    // makes a report that arrives after closing update threshold alone, without touching a field
    // that is about to go.
    m_noiseDialog = nullptr;
    m_noiseField = nullptr;
}

void WidgetTitle_2::on_action_11Get()
{
    qDebug() << "on_action_11Get";
    // The user asks for the device's threshold: what was typed gives way to it.
    if (m_noiseField)
        m_noiseField->dropTyped();
    // The read request carries no value. A reported threshold reaches the field through
    // on_action_11SetUIValue().
    sendData(newRequest(DATA_TYPE_NONE, System_Noise, CMD_READ));
}

void WidgetTitle_2::on_action_11Set(float value)
{
    qDebug() << "on_action_11Set" << value;
    if (!m_noiseField)
        return;
    // Set takes no focus: what was typed is taken here, and a cleared or
    // garbled field sends nothing.
    if (m_noiseField->isEdited() && !m_noiseField->commitTyped()) {
        qDebug() << "on_action_11Set: not a number; nothing written";
        return;
    }
    // Rounds by way of text to one decimal, -45.26 to -45.3. The threshold member is not changed
    // here; it follows only what is reported to on_action_11SetUIValue().
    const float rounded = QString::number(double(m_noiseField->value()), 'f', 1).toFloat();
    RequestData* rd = newRequest(DATA_TYPE_FLOAT, System_Noise, CMD_WRITE);
    putValue<float>(rd->data, rounded);
    qDebug() << "on_action_11Set = " << rounded;
    sendData(rd);
}

void WidgetTitle_2::on_action_11SetUIValue(float value)
{
    qDebug() << "on_action_11SetUIValue" << value;
    // Must come before the clamp: NaN fails both comparisons in std::clamp and would pass through
    // unchanged.
    if (!std::isfinite(value))
        return;
    // A report of -75 is kept as -60 and one of -10 as -20. It is stored even with no dialog open,
    // as the start value for the next one.
    threshold = std::clamp(value, kNoiseMin, kNoiseMax);
    if (m_noiseField)
        m_noiseField->setDisplayValue(threshold);
}

// ---------------------------------------------------------------- route, bridge, presets

void WidgetTitle_2::on_pushbuttonRouteClick()
{
    qDebug() << "路由设置";
    emit evt_routeSwitch(m_routeSwitch->isOn());
}

void WidgetTitle_2::on_pushbuttonBridgeClick()
{
    qDebug() << "桥接";
    QPointer<DialogBridge> dialog = new DialogBridge(this);
    auto* ok = new PushButtonSystem(dialog);
    ok->setObjectName(QStringLiteral("buttonOk"));
    PushButtonSystem::initButton(ok, tr("确认"), 200, 168, 62, 20, stylePushButtonDialog);
    auto* cancel = new PushButtonSystem(dialog);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    PushButtonSystem::initButton(cancel, tr("取消"), 351, 168, 62, 20, stylePushButtonDialog);
    // accept() makes exec() return 1 and reject() makes it return 0, which the test below relies
    // on.
    connect(ok, SIGNAL(clicked()), dialog, SLOT(accept()));
    connect(cancel, SIGNAL(clicked()), dialog, SLOT(reject()));
    DialogBridge::initTitleBar(dialog, tr("  桥接"), 354, 166, 613, 232, styleDialog, true);

    const int result = dialog->exec();
    if (result == 1) {
        emit evt_bridgeChanged();
        qDebug() << "确定";
    } else {
        qDebug() << "取消";
    }
    if (dialog)
        dialog->deleteLater();  // with its buttons
}

void WidgetTitle_2::runModeDialog(bool save)
{
    qDebug() << (save ? "保存" : "调用");
    QPointer<DialogMode> dialog = new DialogMode(this);
    (save ? saveDialog : callDialog) = dialog;
    if (save) {
        // Both modes share one dialog class and size; the texts and the two handlers connected
        // below are what differ.
        DialogMode::init(dialog, DIALOG_MODE_SAVE, currentSlot, tr("  保存"), tr("保存为内置音效："),
                         tr("保存为电脑文件："), tr("导出"), 354, 166, 359, 231, styleDialog, true);
        connect(dialog, &DialogMode::evt_click, this, &WidgetTitle_2::on_SaveClick);
        connect(dialog, &DialogMode::evt_modeClick, this, &WidgetTitle_2::on_SaveModeClick);
    } else {
        DialogMode::init(dialog, DIALOG_MODE_LOAD, currentSlot, tr("  调用"), tr("调用内置音效："),
                         tr("调用电脑文件："), tr("导入"), 354, 166, 359, 231, styleDialog, true);
        connect(dialog, &DialogMode::evt_click, this, &WidgetTitle_2::on_CallClick);
        connect(dialog, &DialogMode::evt_modeClick, this, &WidgetTitle_2::on_CallModeClick);
    }
    // Any choice closes the dialog, after its handler ran.
    connect(dialog, &DialogMode::evt_click, dialog, &QDialog::reject);
    // Qt calls slots in the order they were connected, so this must stay below the handler
    // connections.
    connect(dialog, &DialogMode::evt_modeClick, dialog, &QDialog::reject);

    // A choice closes the dialog by reject(), so 0 comes back for it as well as for a cancel. The
    // result cannot tell them apart and is only logged.
    const int result = dialog->exec();
    qDebug() << (result == 1 ? "确定" : "取消");
    if (dialog)
        dialog->deleteLater();
}

void WidgetTitle_2::on_pushbuttonSaveClick()
{
    runModeDialog(true);
}

void WidgetTitle_2::on_pushbuttonCallClick()
{
    runModeDialog(false);
}

void WidgetTitle_2::on_SaveClick(QString str)
{
    if (str.isEmpty())
        return;
    // Adds the ending when it is missing: "preset" becomes "preset.dat" and "preset.dat" stays. An
    // empty path has already returned above, so no file named just ".dat" is asked for.
    if (!str.contains(QLatin1String(".dat")))
        str += QLatin1String(".dat");
    qDebug() << "导出路径" << str;
    emit evt_saveModeFile(str);
}

void WidgetTitle_2::on_CallClick(QString str)
{
    if (str.isEmpty())
        return;
    qDebug() << "导入路径：" << str;
    emit evt_loadModeFile(str);
}

void WidgetTitle_2::sendScene(std::uint8_t command)
{
    RequestData* rd = newRequest(DATA_TYPE_SCENE, System_Scene, CMD_WRITE);
    rd->data[0] = command;  // three zero bytes follow
    sendData(rd);
}

void WidgetTitle_2::on_SaveModeClick(int num)
{
    qDebug() << "保存 " << num;
    // Bit 7 marks a save and the low seven bits are the slot: slot 3 is sent as 0x83 to save and
    // 0x03 to recall. The mask keeps a number above 127 from reaching the save bit.
    sendScene(std::uint8_t(0x80 | (num & 0x7F)));
}

void WidgetTitle_2::on_CallModeClick(int num)
{
    // The order matters: listeners reset the interface first, then the preset is recalled, and the
    // read-all comes last so that it asks for the recalled values. Saving needs none of this, as
    // it sends only the scene command.
    emit evt_resetUI();
    qDebug() << "调用 " << num;
    sendScene(std::uint8_t(num & 0x7F));
    sendReadAll();
}

void WidgetTitle_2::on_ComboboxUSBIndex(int index)
{
    qDebug() << "on_ComboboxUSBIndex" << index;
    // An emptied list (-1) leaves the last choice; the connect button is off then.
    if (index >= 0)
        UIGlobalConfig::instance()->setUsbIndex(index);
}
