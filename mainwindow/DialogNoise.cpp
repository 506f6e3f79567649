/*
 * Builds the noise-gate dialog and turns its two controls into signals. The constructor places the
 * controls, connects them and sets the first state from the switch. After that, each switch change
 * runs on_noiseEnableClick, which adjusts the dialog and passes the new value out, while the
 * automatic-setting button only passes on that it was pressed. Both paths end at a signal, so
 * whoever opened the dialog must do the device work.
 */
#include "DialogNoise.h"

#include <QDebug>

#include "ControlConfig.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "TextWidth.h"

DialogNoise::DialogNoise(int switchValue, QWidget* parent)
    : Dialog(parent)
{
    qDebug() << "DialogNoise" << switchValue;
    setObjectName(QStringLiteral("dialogNoise"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    auto* caption = new Label(this);
    caption->setObjectName(QStringLiteral("labelNoiseGate"));
    Label::initLabel(caption, tr("静噪功能："), 20, 47, 75, 14, styleLabelText);

    m_switch = new PushButtonSwitchText(this);
    m_switch->setObjectName(QStringLiteral("switchNoiseGate"));
    // The third field is 1 for on and 0 for off, the reverse of the gate's own values: switchValue
    // 1 gives 0, while 0 or an unexpected 7 gives 1.
    const SwitchBinding binding{NOISE_GATE_ON, NOISE_GATE_OFF,
                                static_cast<std::uint8_t>(switchValue == NOISE_GATE_OFF ? 0 : 1), 0, DATA_TYPE_U8};
    PushButtonSwitchText::initSwitchText(m_switch, QStringLiteral("  关"), QStringLiteral("开  "), 92, 45, 44, 17,
                                         stylePushButtonNoise_on, stylePushButtonNoise_off, binding);
    connect(m_switch, &PushButtonSwitchText::evt_valueChanged, this, &DialogNoise::on_noiseEnableClick);

    m_textLabel = new Label(this);
    m_textLabel->setObjectName(QStringLiteral("labelThreshold"));
    Label::initLabel(m_textLabel, tr("门阈值："), 20, 86, 45, 14, styleLabelText);

    m_autoButton = new PushButtonSystem(this);
    m_autoButton->setObjectName(QStringLiteral("pushButtonNoiseAuto"));
    PushButtonSystem::initButton(m_autoButton, tr("自动设置"), 92, 83, 75, 20, stylePushButtonSwitchFunc_off);
    connect(m_autoButton, &QPushButton::clicked, this, &DialogNoise::on_noiseAutoClick);

    m_hintLabel = new Label(this);
    m_hintLabel->setObjectName(QStringLiteral("labelNoiseHint"));
    Label::initLabel(m_hintLabel, tr("请将主机音量调到最小"), 20, 117, 150, 12, styleLabelTextWarn);

    // The size must be set before the title strip is placed, because the strip and the close
    // button are positioned from width(): 312 - 36 puts the button at x 276.
    resize(312, 140);

    m_titleLabel = new Label(this);
    m_titleLabel->setObjectName(QStringLiteral("labelTitle"));
    Label::initLabel(m_titleLabel, tr(" 噪声门阈值"), 0, 0, width(), 37, styleLabelTitleLine);
    m_closeButton = new PushButtonTitle(this);
    m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
    PushButtonTitle::initButton(m_closeButton, QString(), width() - 36, 9, 22, 22,
                                stylePushButtonTitleDialog_close);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Needs m_autoButton and m_hintLabel to exist already. It reads the switch rather than
    // switchValue, so the controls agree with what the switch shows.
    showGateState(m_switch->value());
    setStyleSheet(styleDialog);
    // The captions, hint and button grow to their texts (English is longer).
    for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(m_textLabel),
                       static_cast<QWidget*>(m_hintLabel), static_cast<QWidget*>(m_autoButton)})
        TextWidth::fit(w);
}

void DialogNoise::showGateState(int value)
{
    // Every value but 1 counts as on, the same rule the constructor applies to switchValue.
    const bool on = value != NOISE_GATE_OFF;
    m_autoButton->setEnabled(on);
    m_hintLabel->setVisible(on);
}

void DialogNoise::on_noiseEnableClick()
{
    const int value = m_switch->value();
    // The controls are updated before the signal goes out, so a directly connected receiver finds
    // the dialog already in its new state.
    showGateState(value);
    emit evt_noiseEnable(value);
}

void DialogNoise::on_noiseAutoClick()
{
    emit evt_noiseAuto();
}
