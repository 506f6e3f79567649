/*
 * Builds the window's title bar and handles what happens on it: source selectors, option and scene
 * menus, DSP switch, routing dialog, logo and window buttons. The constructor makes the controls
 * before the menus, because the menus attach to two of the buttons. Clicks and menu actions run to
 * slots of the class, while the routing dialog's writes leave through the bar's own
 * evt_dataChanged. Window state comes in through an event filter on the top-level window, which
 * keeps the maximise button in step. Dragging the bar moves that window.
 */
#include "WidgetTitle.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QTimer>

#include "Combobox.h"
#include "DialogRouteSetting.h"
#include "HoverRelease.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "TitleLogoSlot.h"

namespace {

const char RESOURCE_LOGO[] = ":/res/img/VT40A_PC/logo.png";

// The owner deletes the action as its QObject parent. Creating an action does not show it; that
// takes an addAction on a menu. The name is copied, so a temporary string will do.
QAction* newAction(QObject* owner, const QString& text, const char* name)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

WidgetTitle::WidgetTitle(QWidget* parent)
    : Widget(parent)
{
    // The routing dialog lives as long as the title bar; its own writes
    // travel the title bar's way to the device.
    m_routeDialog = new DialogRouteSetting(this);
    m_routeDialog->setObjectName(QStringLiteral("dialogRoute"));
    connect(m_routeDialog, &DialogRouteSetting::evt_dataChanged, this, &Widget::evt_dataChanged);

    // The hint carries no window type, so a bar that has a parent stays a child widget inside it.
    setWindowFlags(Qt::FramelessWindowHint);
    // The bar's sheet is in place before its children come: setting it after
    // them would polish every one of them again.
    setStyleSheet(styleWidgetTitle);

    buildControls();
    buildMenus();

    setProperty("titleBar", true);
    setObjectName(QStringLiteral("titleBar"));

    connect(m_buttonMinimize, &QPushButton::clicked, this, &WidgetTitle::onClicked);
    connect(m_buttonMaximize, &QPushButton::clicked, this, &WidgetTitle::onClicked);
    connect(m_buttonClose, &QPushButton::clicked, this, &WidgetTitle::onClicked);

    m_buttonRoute = new PushButtonSystem(this);
    m_buttonRoute->setObjectName(QStringLiteral("buttonRoute"));
    PushButtonSystem::initButton(m_buttonRoute, tr("路由设置"), 813, 3, 65, 24, stylePushButtonSwitchFunc_off);
    connect(m_buttonRoute, &QPushButton::clicked, this, &WidgetTitle::on_pushbuttonRouteClick);

    m_buttonSourceEq = new PushButtonSystem(this);
    m_buttonSourceEq->setObjectName(QStringLiteral("buttonSourceEq"));
    PushButtonSystem::initButton(m_buttonSourceEq, tr("音源EQ"), 884, 3, 65, 24, stylePushButtonSwitchFunc_off);
    // Shares its slot with m_actionSourceAdjust, so a change to on_action_14 reaches both.
    connect(m_buttonSourceEq, &QPushButton::clicked, this, &WidgetTitle::on_action_14);

    m_labelFirmwareVersion = new Label(this);
    m_labelFirmwareVersion->setObjectName(QStringLiteral("labelFirmwareVersion"));
    Label::initLabel(m_labelFirmwareVersion, QString(), 468, 40, 250, 12, styleLabelText);

    m_labelLogo = new Label(this);
    m_labelLogo->setObjectName(QStringLiteral("labelLogo"));
    Label::initLabel(m_labelLogo, QString(), 9, 3, 180, 48, styleLabelTitleLogo);

    m_switchDsp = new PushButtonSwitch(this);
    m_switchDsp->setObjectName(QStringLiteral("switchDsp"));
    PushButtonSwitch::initSwitch(m_switchDsp, QString(), 735, 3, 70, 23, stylePushButtonDSP_on,
                                 stylePushButtonDSP_off,
                                 SwitchBinding{1, 0, 1, DW510_System_DSPEnable, DATA_TYPE_U8});
    connect(m_switchDsp, &PushButtonSwitch::evt_valueChanged, this, &WidgetTitle::on_SwitchChanged_DSP);

    m_labelDsp = new Label(this);
    m_labelDsp->setObjectName(QStringLiteral("labelDsp"));
    Label::initLabel(m_labelDsp, QStringLiteral("DSP:"), 695, 10, 40, 12, styleLabelText);

    m_labelTips = new Label(this);
    m_labelTips->setObjectName(QStringLiteral("labelTips"));
    Label::initLabel(m_labelTips, QStringLiteral("DSP:"), 695, 30, 200, 12, styleLabelTextWarn);
    m_labelTips->hide();

    m_softwareVersion = QStringLiteral("VT40v1.3.2_200401A");
    // The positions given to the controls are meant for this size: the close button, for one, ends
    // at 1164 + 27 = 1191 of 1200.
    resize(1200, 55);

    // Follow the top-level window's maximised state on the maximise button.
    if (parent)
        parent->window()->installEventFilter(this);
    // The filter sees only later events, so the starting state has to be read once here.
    updateMaximize();
}

void WidgetTitle::buildControls()
{
    m_labelLowSource = new Label(this);
    m_labelLowSource->setObjectName(QStringLiteral("labelLowSource"));
    Label::initLabel(m_labelLowSource, tr("低优先级音源"), 237, 36, 80, 13, styleLabelText);

    m_labelHighSource = new Label(this);
    m_labelHighSource->setObjectName(QStringLiteral("labelHighSource"));
    Label::initLabel(m_labelHighSource, tr("高优先级音源"), 237, 9, 80, 13, styleLabelText);

    m_comboLowSource = new Combobox(this);
    m_comboLowSource->setObjectName(QStringLiteral("comboLowSource"));
    // The position in the list is the item's index: 0 high/low level, 1 optical, 2 USB sound card.
    // updateLanguageText rewrites the texts by the same numbers, so a new order has to be made in
    // both places.
    Combobox::initCombobox(m_comboLowSource, QString(), 322, 33, 90, 20, styleCombox2,
                           {tr(" 高/低电平"), tr(" 光纤"), tr(" USB声卡")});
    // Connected once the items are in, so filling the list cannot run the slot during
    // construction. The other selector and the DSP switch keep the same order.
    connect(m_comboLowSource, &Combobox::evt_indexChanged, this, &WidgetTitle::on_coboboxIndex);

    m_comboHighSource = new Combobox(this);
    m_comboHighSource->setObjectName(QStringLiteral("comboHighSource"));
    Combobox::initCombobox(m_comboHighSource, QString(), 322, 5, 90, 20, styleCombox2, {tr(" 蓝牙"), tr(" U盘")});
    connect(m_comboHighSource, &Combobox::evt_indexChanged, this, &WidgetTitle::on_coboboxHighIndex);

    m_indicatorLow = new Label(this);
    m_indicatorLow->setObjectName(QStringLiteral("indicatorLowSource"));
    Label::initLabel(m_indicatorLow, QString(), 214, 32, 20, 20, stylePushButtonCircle_on);

    m_indicatorHigh = new Label(this);
    m_indicatorHigh->setObjectName(QStringLiteral("indicatorHighSource"));
    Label::initLabel(m_indicatorHigh, QString(), 214, 6, 20, 20, stylePushButtonCircle_off);

    m_labelProduct = new Label(this);
    m_labelProduct->setObjectName(QStringLiteral("labelProduct"));
    Label::initLabel(m_labelProduct, QString(), 468, 7, 184, 38, styleLabelIcon);

    m_buttonMinimize = new PushButtonTitle(this);
    m_buttonMinimize->setObjectName(QStringLiteral("buttonMinimize"));
    PushButtonTitle::initButton(m_buttonMinimize, QString(), 1098, 4, 27, 22, stylePushButtonTitle_small);

    m_buttonMaximize = new PushButtonTitle(this);
    m_buttonMaximize->setObjectName(QStringLiteral("buttonMaximize"));
    PushButtonTitle::initButton(m_buttonMaximize, QString(), 1131, 4, 27, 22, stylePushButtonTitle_big);

    m_buttonClose = new PushButtonTitle(this);
    m_buttonClose->setObjectName(QStringLiteral("buttonClose"));
    PushButtonTitle::initButton(m_buttonClose, QString(), 1164, 4, 27, 22, stylePushButtonTitle_close);

    m_buttonOptions = new PushButtonTitle(this);
    m_buttonOptions->setObjectName(QStringLiteral("buttonOptions"));
    PushButtonTitle::initButton(m_buttonOptions, tr(" 选项"), 954, 3, 60, 22, stylePushButtonMenu);

    m_buttonScenes = new PushButtonTitle(this);
    m_buttonScenes->setObjectName(QStringLiteral("buttonScenes"));
    PushButtonTitle::initButton(m_buttonScenes, tr(" 场景"), 1021, 3, 60, 22, stylePushButtonMenu);
}

void WidgetTitle::buildMenus()
{
    // The menus belong to the title bar; as pop-ups they take no part in its
    // proportional layout.
    m_menuOptions = new QMenu(this);
    m_menuOptions->setObjectName(QStringLiteral("menuOptions"));
    m_actionLanguage = newAction(m_menuOptions, tr("  语言"), "actionLanguage");
    m_actionFactoryReset = newAction(m_menuOptions, tr("  恢复出厂设置"), "actionFactoryReset");
    m_actionFirmwareVersion = newAction(m_menuOptions, tr("  查看固件版本号"), "actionFirmwareVersion");
    m_actionSoftwareVersion = newAction(m_menuOptions, tr("  查看软件版本号"), "actionSoftwareVersion");
    m_actionFirmwareUpgrade = newAction(m_menuOptions, tr("  固件升级"), "actionFirmwareUpgrade");
    m_actionBassBoost = newAction(m_menuOptions, tr("  低音增强"), "actionBassBoost");
    m_actionMidBoost = newAction(m_menuOptions, tr("  中音增强"), "actionMidBoost");
    m_actionSourceAdjust = newAction(m_menuOptions, tr("  音源调节"), "actionSourceAdjust");
    m_actionNoiseGate = newAction(m_menuOptions, tr("  噪声门阈值"), "actionNoiseGate");
    m_menuLanguage = new QMenu(this);
    m_menuLanguage->setObjectName(QStringLiteral("menuLanguage"));
    // The two language names are plain literals without tr, so each stays readable to its own
    // speakers whichever language is active.
    m_actionEnglish = newAction(m_menuLanguage, QStringLiteral("  English"), "actionEnglish");
    m_actionChinese = newAction(m_menuLanguage, QStringLiteral("  中文"), "actionChinese");
    m_actionExportAll = newAction(m_menuOptions, tr("  导出整机存档"), "actionExportAll");
    m_actionImportAll = newAction(m_menuOptions, tr("  导入整机存档"), "actionImportAll");

    // These calls set the order on screen, not the creation order above: the noise gate is created
    // ninth but stands third.
    m_menuOptions->addAction(m_actionLanguage);
    m_menuOptions->addAction(m_actionFactoryReset);
    m_menuOptions->addAction(m_actionNoiseGate);
    m_menuOptions->addAction(m_actionExportAll);
    m_menuOptions->addAction(m_actionImportAll);
    m_menuOptions->addAction(m_actionFirmwareVersion);
    m_menuOptions->addAction(m_actionSoftwareVersion);
    m_menuOptions->addAction(m_actionFirmwareUpgrade);
    m_menuLanguage->addAction(m_actionEnglish);
    m_menuLanguage->addAction(m_actionChinese);

    m_menuScenes = new QMenu(this);
    m_menuScenes->setObjectName(QStringLiteral("menuScenes"));
    m_menuRecall = new QMenu(this);
    m_menuRecall->setObjectName(QStringLiteral("menuRecall"));
    m_menuSave = new QMenu(this);
    m_menuSave->setObjectName(QStringLiteral("menuSave"));
    m_actionRecall = newAction(m_menuScenes, tr("  调用"), "actionRecall");
    m_actionSave = newAction(m_menuScenes, tr("  保存"), "actionSave");
    m_actionImport = newAction(m_menuScenes, tr("  导入"), "actionImport");
    m_actionExport = newAction(m_menuScenes, tr("  导出"), "actionExport");
    m_menuScenes->addAction(m_actionRecall);
    m_menuScenes->addAction(m_actionSave);
    m_menuScenes->addAction(m_actionImport);
    m_menuScenes->addAction(m_actionExport);
    for (int n = 1; n <= 6; ++n) {
        const QString text = QStringLiteral("  %1").arg(n);
        // The byte array from toLatin1 lives to the end of the statement, long enough for
        // newAction to copy the name. Numbers run from 1 and the arrays from 0, so "3" sits at
        // index 2.
        m_actionRecallN[n - 1] = newAction(m_menuRecall, text, QStringLiteral("actionRecall%1").arg(n).toLatin1());
        m_actionSaveN[n - 1] = newAction(m_menuSave, text, QStringLiteral("actionSave%1").arg(n).toLatin1());
        m_menuRecall->addAction(m_actionRecallN[n - 1]);
        m_menuSave->addAction(m_actionSaveN[n - 1]);
    }
    m_actionRecall->setMenu(m_menuRecall);
    m_actionSave->setMenu(m_menuSave);

    m_menuScenes->setStyleSheet(stylePushButtonMenu);
    m_menuRecall->setStyleSheet(stylePushButtonMenu);
    m_menuSave->setStyleSheet(stylePushButtonMenu);
    m_buttonScenes->setMenu(m_menuScenes);
    m_menuOptions->setStyleSheet(stylePushButtonMenu);
    m_menuLanguage->setStyleSheet(stylePushButtonMenu);
    m_buttonOptions->setMenu(m_menuOptions);
    m_actionLanguage->setMenu(m_menuLanguage);
    // The menus take the pointer's moves while open: the buttons learn from
    // them that the pointer left.
    HoverRelease::afterMenu(m_buttonScenes);
    HoverRelease::afterMenu(m_buttonOptions);

    connect(m_actionLanguage, &QAction::triggered, this, &WidgetTitle::on_action_1);
    connect(m_actionFactoryReset, &QAction::triggered, this, &WidgetTitle::on_action_2);
    connect(m_actionFirmwareVersion, &QAction::triggered, this, &WidgetTitle::on_action_3);
    connect(m_actionSoftwareVersion, &QAction::triggered, this, &WidgetTitle::on_action_4);
    connect(m_actionFirmwareUpgrade, &QAction::triggered, this, &WidgetTitle::on_action_5);
    connect(m_actionEnglish, &QAction::triggered, this, &WidgetTitle::on_action_6);
    connect(m_actionChinese, &QAction::triggered, this, &WidgetTitle::on_action_7);
    connect(m_actionBassBoost, &QAction::triggered, this, &WidgetTitle::on_action_12);
    connect(m_actionMidBoost, &QAction::triggered, this, &WidgetTitle::on_action_13);
    connect(m_actionSourceAdjust, &QAction::triggered, this, &WidgetTitle::on_action_14);
    connect(m_actionNoiseGate, &QAction::triggered, this, &WidgetTitle::on_action_11);
    connect(m_actionExportAll, &QAction::triggered, this, &WidgetTitle::on_action_15);
    connect(m_actionImportAll, &QAction::triggered, this, &WidgetTitle::on_action_16);
    connect(m_actionRecall, &QAction::triggered, this, &WidgetTitle::on_actionScene_1);
    connect(m_actionSave, &QAction::triggered, this, &WidgetTitle::on_actionScene_2);
    connect(m_actionImport, &QAction::triggered, this, &WidgetTitle::on_actionScene_3);
    connect(m_actionExport, &QAction::triggered, this, &WidgetTitle::on_actionScene_4);
    using Slot = void (WidgetTitle::*)();
    // Index n serves the entry with number n + 1, in both tables. Entry 3 has index 2, so
    // recalling it runs on_actionScene_7 and saving it runs on_actionScene_13. Two swapped lines
    // would make an entry act for another number.
    static const Slot recall[6] = {&WidgetTitle::on_actionScene_5, &WidgetTitle::on_actionScene_6,
                                   &WidgetTitle::on_actionScene_7, &WidgetTitle::on_actionScene_8,
                                   &WidgetTitle::on_actionScene_9, &WidgetTitle::on_actionScene_10};
    static const Slot store[6] = {&WidgetTitle::on_actionScene_11, &WidgetTitle::on_actionScene_12,
                                  &WidgetTitle::on_actionScene_13, &WidgetTitle::on_actionScene_14,
                                  &WidgetTitle::on_actionScene_15, &WidgetTitle::on_actionScene_16};
    for (int n = 0; n < 6; ++n)
        connect(m_actionRecallN[n], &QAction::triggered, this, recall[n]);
    for (int n = 0; n < 6; ++n)
        connect(m_actionSaveN[n], &QAction::triggered, this, store[n]);
}

// ---------------------------------------------------------------- window

void WidgetTitle::onClicked()
{
    // sender() is set only while a signal runs the slot; a direct call gets null and returns. The
    // three window buttons share this slot, so another button connected to it needs its own branch
    // below.
    auto* button = qobject_cast<QPushButton*>(sender());
    QWidget* top = window();
    if (!button || !top->isWindow())
        return;
    if (button == m_buttonMinimize) {
        top->showMinimized();
    } else if (button == m_buttonMaximize) {
        // The state is asked of the window at each click, not remembered, because the window
        // system can change it without this button.
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
    } else if (button == m_buttonClose) {
        top->close();
    }
}

// A WindowStateChange arrives after the state has changed, so updateMaximize already reads the new
// one. Repeated calls just set the same values again.
bool WidgetTitle::eventFilter(QObject* watched, QEvent* event)
{
    // Only watched: the top-level window, which must still get its own
    // resize and state events (its resize does the proportional layout).
    if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)
        updateMaximize();
    return Widget::eventFilter(watched, event);
}

void WidgetTitle::updateMaximize()
{
    QWidget* top = window();
    if (!top->isWindow())
        return;
    if (top->isMaximized()) {
        m_buttonMaximize->setToolTip(QStringLiteral("Restore"));
        // The property names what a click will do, not the present state: a maximised window gives
        // "restore". A style rule keyed on it has to use these exact words.
        m_buttonMaximize->setProperty("maximizeProperty", QStringLiteral("restore"));
    } else {
        m_buttonMaximize->setProperty("maximizeProperty", QStringLiteral("maximize"));
        m_buttonMaximize->setToolTip(QStringLiteral("Maximize"));
    }
    // A property-based style rule is evaluated again.
    m_buttonMaximize->style()->unpolish(m_buttonMaximize);
    // Both calls must follow setProperty, since Qt does not restyle a widget by itself when a
    // dynamic property changes.
    m_buttonMaximize->style()->polish(m_buttonMaximize);
}

void WidgetTitle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Global coordinates are needed because the bar travels with the window, so a position local
    // to the bar would hardly change during a drag.
    m_lastGlobal = event->globalPos();
}

void WidgetTitle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    // The top-level window moves, whatever holds the title bar inside it.
    QWidget* top = window();
    // Adds just the step since the last event: a pointer going from (500, 300) to (510, 295)
    // shifts the window by 10 and -5.
    top->move(top->pos() + (event->globalPos() - m_lastGlobal));
    // Without this, each event would add the whole way from the press again and the window would
    // outrun the pointer.
    m_lastGlobal = event->globalPos();
}

void WidgetTitle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
}

void WidgetTitle::mouseDoubleClickEvent(QMouseEvent*)
{
    // click() emits clicked with the button as sender, so onClicked toggles the window just as for
    // a real click. The base handler is not called, so the second press of a double click does not
    // set m_pressed and starts no drag.
    m_buttonMaximize->click();
}

void WidgetTitle::resizeEvent(QResizeEvent* event)
{
    // The base call comes first so that the logo label has its new size when changeLogo scales the
    // picture to it.
    Widget::resizeEvent(event);
    changeLogo();
}

// ---------------------------------------------------------------- logo, tips

void WidgetTitle::changeLogo()
{
    // Fetched anew on each call, so a picture changed in TitleLogoSlot shows after the next one. A
    // null image means there is none, and the built-in logo is loaded instead.
    QImage image = TitleLogoSlot::image();
    if (image.isNull())
        image.load(QLatin1String(RESOURCE_LOGO));
    // Stretched to the label's exact size, proportions ignored: a 360 x 48 picture in a 180 x 48
    // label is squeezed to half its width. The exact fit matters because a pixmap brush repeats
    // when it is smaller than the area it fills.
    const QPixmap pixmap = QPixmap::fromImage(image).scaled(m_labelLogo->width(), m_labelLogo->height(),
                                                            Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A child widget does not fill its background from the palette by default, so the brush set
    // below would not show without this.
    m_labelLogo->setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(m_labelLogo->backgroundRole(), QBrush(pixmap));
    m_labelLogo->setPalette(palette);
    m_labelLogo->repaint();
}

void WidgetTitle::showTips(int ms, const QString& text)
{
    m_labelTips->show();
    m_labelTips->setText(text);
    // With ms at 0 or below no timer is started, and the tip stays up until something else hides
    // it.
    if (ms > 0)
        QTimer::singleShot(ms, this, &WidgetTitle::on_timeoutTips);
}

void WidgetTitle::on_timeoutTips()
{
    m_labelTips->hide();
}

// ---------------------------------------------------------------- state

void WidgetTitle::setControlsEnabled(bool on)
{
    // Disabling the two menu buttons also closes the way to the menus opened from them. The DSP
    // switch, the source EQ button and the window buttons are not touched, so the window can still
    // be moved, resized and closed.
    m_buttonRoute->setEnabled(on);
    m_comboLowSource->setEnabled(on);
    m_comboHighSource->setEnabled(on);
    m_buttonOptions->setEnabled(on);
    m_buttonScenes->setEnabled(on);
}

void WidgetTitle::setDspSwitch(std::uint8_t value)
{
    m_switchDsp->setValue(value);
}

void WidgetTitle::updateLanguageText(LANGUAGE_NUM)
{
    qDebug() << "updateLanguageText";
    // tr looks the texts up in the translators installed at this moment, so a new translator has
    // to be in place before the call; the argument has no effect. The source texts, leading spaces
    // included, are the lookup keys and must match those in buildControls and buildMenus character
    // for character.
    m_comboLowSource->setItemText(0, tr(" 高/低电平"));
    m_comboLowSource->setItemText(1, tr(" 光纤"));
    m_comboLowSource->setItemText(2, tr(" USB声卡"));
    m_comboHighSource->setItemText(0, tr(" 蓝牙"));
    m_comboHighSource->setItemText(1, tr(" U盘"));
    m_labelLowSource->setText(tr("低优先级音源"));
    m_labelHighSource->setText(tr("高优先级音源"));
    m_buttonOptions->setText(tr(" 选项"));
    m_buttonScenes->setText(tr(" 场景"));
    m_actionLanguage->setText(tr("  语言"));
    m_actionFactoryReset->setText(tr("  恢复出厂设置"));
    m_actionFirmwareVersion->setText(tr("  查看固件版本号"));
    m_actionSoftwareVersion->setText(tr("  查看软件版本号"));
    m_actionFirmwareUpgrade->setText(tr("  固件升级"));
    m_actionExportAll->setText(tr("  导出整机存档"));
    m_actionImportAll->setText(tr("  导入整机存档"));
    m_actionNoiseGate->setText(tr("  噪声门阈值"));
    m_actionSourceAdjust->setText(tr("  音源调节"));
    m_buttonRoute->setText(tr("路由设置"));
    m_actionRecall->setText(tr("  调用"));
    m_actionSave->setText(tr("  保存"));
    m_actionImport->setText(tr("  导入"));
    m_actionExport->setText(tr("  导出"));
    // The dialog is created once and reused, so its texts have to be renewed along with the bar's.
    m_routeDialog->updateLanguageText();
    m_buttonSourceEq->setText(tr("音源EQ"));
}

void WidgetTitle::on_pushbuttonRouteClick()
{
    qDebug() << "路由设置";
    // Set again at each opening, so the title follows the language in use at that time.
    DialogRouteSetting::initTitleBar(m_routeDialog, tr("  路由设置"), 361, 192, 514, 300, styleDialog, true);
    // Blocks here in the dialog's own event loop until it is closed. The result is only logged,
    // because the dialog's writes leave through the signal connected in the constructor and not
    // through this return value.
    const int result = m_routeDialog->exec();
    qDebug() << (result == 1 ? "确定" : "取消");
}
