// The title bar's device-wide controls: tone editor, source priority, DSP
// switch, and the device values the main window hands over.
#include "WidgetTitle.h"

#include <QDebug>
#include <QPointer>

#include <cmath>

#include "Combobox.h"
#include "Dialog.h"
#include "DialogRouteSetting.h"
#include "EqRecords.h"
#include "Label.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "WidgetSliderGroup.h"

namespace {

// kBandCount sizes m_toneCodes and the table below, while writeTone() uses the same band number to
// index ToneRecord's frequencies. If the two counts drift apart, the build stops here.
static_assert(WidgetTitle::kBandCount == ToneRecord::BAND_COUNT, "tone bands");

// What runToneEditor() needs to know about one band's slider group.
struct ToneGroup {
    const char* title;   // translated in the title bar's context
    const char* name;
    // Used only in the titled editor, where groups share the dialog; a group without a title is
    // placed at 46.
    int y;
};

// Indexed by band number, so the rows must stay in the order bass, mid, treble. QT_TRANSLATE_NOOP
// only marks the texts for extraction; the lookup happens in runToneEditor() through tr().
const ToneGroup kToneGroups[WidgetTitle::kBandCount] = {
    {QT_TRANSLATE_NOOP("WidgetTitle", "低音增强"), "groupBass", 46},
    {QT_TRANSLATE_NOOP("WidgetTitle", "中音增强"), "groupMid", 100},
    {QT_TRANSLATE_NOOP("WidgetTitle", "高音增强"), "groupTreble", 160},
};

// Gain code: whole dB x 10 + 120.
int toneCodeOf(float value)
{
    // Formatting without decimals does the rounding: 3.4 gives "3" and code 150. The editor's
    // range of -12 to 12 maps to 0 to 240, which fits the single gain byte of the tone record.
    return QString::number(double(value), 'f', 0).toInt() * 10 + 120;
}

}  // namespace

// ---------------------------------------------------------------- tone editors

void WidgetTitle::on_action_14()
{
    qDebug() << "音源调节";
    runToneEditor(tr("  音源调节"), 220, {Tone_Treble, Tone_Mid, Tone_Bass}, true);
}

void WidgetTitle::on_action_12()
{
    qDebug() << "低音增强";
    runToneEditor(tr("  低音增强"), 130, {Tone_Bass}, false);
}

void WidgetTitle::on_action_13()
{
    qDebug() << "中音增强";
    runToneEditor(tr("  中音增强"), 130, {Tone_Mid}, false);
}

// Builds a dialog with one slider group per band and runs it until it closes. The list decides
// which groups exist and the order they are created in; the vertical place of a titled group comes
// from its table row.
void WidgetTitle::runToneEditor(const QString& title, int height, const QList<int>& bands, bool titled)
{
    using Slot = void (WidgetTitle::*)(float);
    // Indexed by band like kToneGroups; a different order here would make a slider write another
    // band.
    static const Slot bandSlots[kBandCount] = {&WidgetTitle::on_sliderBass, &WidgetTitle::on_sliderMid,
                                               &WidgetTitle::on_sliderTre};

    QPointer<DialogReset> dialog = new DialogReset(this);
    dialog->setObjectName(QStringLiteral("dialogTone"));
    for (int band : bands) {
        const ToneGroup& g = kToneGroups[band];
        ControlConfig config;
        config.unit = QStringLiteral("dB");
        config.max = 12;
        config.min = -12;
        // The slider starts from the stored code turned back into a gain, so reopening the editor
        // shows what writeTone() or setToneCode() last left.
        config.value = peqGainFromCode(m_toneCodes[band]);
        config.step = 1;
        config.decimals = 0;
        config.offset = 0;
        config.scale = 1;
        // The same for each band. The slot connected below does not use it: writeTone() works out
        // the attribute for each module and band.
        config.address = TONE_ATTRIBUTE_BASE;
        config.dataType = DATA_TYPE_TONE_BAND;
        auto* group = new WidgetSliderGroup(dialog);
        group->setObjectName(QLatin1String(g.name));
        WidgetSliderGroup::initSliderGroup(group, titled ? tr(g.title) : QString(), 81, titled ? g.y : 46, 136, 45,
                                           styleSlider_PF, styleLineEditSystemPass, config, styleSlider_PF_on);
        // Connected after the group is initialised, so a change signalled during setup would not
        // reach the slot and be written to the device.
        connect(group, &WidgetSliderGroup::evt_valueChanged, this, bandSlots[band]);
    }
    DialogReset::initTitleBar(dialog, title, 0, 0, 315, height, styleDialog, true);

    // The sliders write while the dialog is open. The result is only logged, so the way the dialog
    // is closed does not alter what was sent.
    const int result = dialog->exec();
    qDebug() << (result == 1 ? "确定" : "取消");
    if (dialog)
        dialog->deleteLater();
}

void WidgetTitle::on_sliderBass(float value)
{
    qDebug() << "value" << value;
    writeTone(Tone_Bass, value, "on_sliderBass temp= ");
}

void WidgetTitle::on_sliderMid(float value)
{
    qDebug() << "value" << value;
    writeTone(Tone_Mid, value, "on_sliderMid temp= ");
}

void WidgetTitle::on_sliderTre(float value)
{
    writeTone(Tone_Treble, value, "on_sliderTre temp= ");
}

// Stores the band's new gain code and sends it to every module. There is one request per module,
// each with the band's fixed frequency, the code and the marker byte.
void WidgetTitle::writeTone(int band, float value, const char* logText)
{
    const int code = toneCodeOf(value);
    m_toneCodes[band] = code;
    qDebug() << logText << code;
    for (int module = 0; module < ToneRecord::MODULES; ++module) {
        RequestData* data = newRequest(DATA_TYPE_TONE_BAND, toneAttribute(module, band), CMD_WRITE);
        // The frequency takes the first four bytes as a float; gain and marker go to the offsets
        // given by ToneRecord.
        putValue<float>(data->data, ToneRecord::FREQUENCY_HZ[band]);
        data->data[ToneRecord::BAND_GAIN] = static_cast<std::uint8_t>(code);
        data->data[ToneRecord::BAND_MARKER] = ToneRecord::MARKER;
        sendData(data);
    }
}

// Only updates the stored code and sends nothing. A band outside 0 to 2 is ignored, which keeps
// the array access in bounds.
void WidgetTitle::setToneCode(int band, int code)
{
    if (band >= 0 && band < kBandCount)
        m_toneCodes[band] = code;
}

int WidgetTitle::toneCode(int band) const
{
    // The 0 for an unknown band is also the code for -12 dB (-12 x 10 + 120), so a caller cannot
    // tell the two apart by the result.
    return band >= 0 && band < kBandCount ? m_toneCodes[band] : 0;
}

// ---------------------------------------------------------------- input gains

void WidgetTitle::on_sliderChanged_1(float value)
{
    writeInputGain(System_Gain_High, value, "on_sliderChanged_1 temp= ");
}

void WidgetTitle::on_sliderChanged_2(float value)
{
    writeInputGain(System_Gain_BT, value, "on_sliderChanged_2 temp= ");
}

void WidgetTitle::on_sliderChanged_3(float value)
{
    writeInputGain(System_Gain_USB, value, "on_sliderChanged_3 temp= ");
}

void WidgetTitle::writeInputGain(int attribute, float value, const char* logText)
{
    const float gain = QString::number(double(value), 'f', 1).toFloat();
    qDebug() << logText << gain;
    // Checked after the rounding because the text form carries "nan" and "inf" through to the
    // float. Ordinary values arrive with one decimal: -3.26 is sent as -3.3.
    if (!std::isfinite(gain))
        return;
    RequestData* data = newRequest(DATA_TYPE_FLOAT, attribute, CMD_WRITE);
    putValue<float>(data->data, gain);
    sendData(data);
}

// ---------------------------------------------------------------- source priority

void WidgetTitle::on_coboboxHighIndex(int index)
{
    RequestData* data = newRequest(DATA_TYPE_U8, System_Source_High, CMD_WRITE);
    data->data[0] = static_cast<std::uint8_t>(index);
    qDebug() << "on_coboboxHighIndex = " << index;
    sendData(data);
}

void WidgetTitle::on_coboboxIndex(int index)
{
    RequestData* data = newRequest(DATA_TYPE_U8, System_Source_Low, CMD_WRITE);
    data->data[0] = static_cast<std::uint8_t>(index);
    qDebug() << "on_coboboxIndex = " << index;
    sendData(data);
}

void WidgetTitle::on_SwitchChanged_High() {}
void WidgetTitle::on_SwitchChanged_Ble() {}
void WidgetTitle::on_SwitchChanged_USB() {}

// ---------------------------------------------------------------- DSP switch

void WidgetTitle::on_SwitchChanged_DSP()
{
    const int value = m_switchDsp->value();
    // Data type and address come from the switch itself, so they must have been configured before
    // its first change.
    RequestData* data = newRequest(int(m_switchDsp->type()), m_switchDsp->address(), CMD_WRITE);
    data->data[0] = static_cast<std::uint8_t>(value);
    qDebug() << "on_SwitchChanged_DSP" << value;
    sendData(data);
    emit evt_DSPSwitch(value);
}

// ---------------------------------------------------------------- device values

void WidgetTitle::updateModuleInfo(const std::uint8_t* block)
{
    if (!block)
        return;
    // Shows the text stored by setFirmwareVersion(), which does not touch the label itself; call
    // that first for a new version to appear.
    m_labelFirmwareVersion->setText(m_firmwareVersion);
    // Ties a float's byte offset in the block to the member that receives it.
    struct Field {
        int offset;
        float* value;
        const char* name;
    };
    const Field fields[] = {
        {42, &m_gainHigh, "high-level input gain"},
        {46, &m_gainBluetooth, "Bluetooth input gain"},
        {50, &m_gainUsb, "USB input gain"},
        {54, &m_noiseThreshold, "noise gate threshold"},
    };
    for (const Field& f : fields) {
        const float v = getValue<float>(block + f.offset);
        // A bad field keeps its previous value, and the remaining fields are still read.
        if (!std::isfinite(v)) {
            qDebug() << "updateModuleInfo:" << f.name << "is not a number; ignored";
            continue;
        }
        *f.value = v;
        // Recognises the threshold by its target member. m_noiseAnswers stays as it is, so a block
        // arriving during on_noiseAuto() does not count as the answer it waits for.
        if (f.value == &m_noiseThreshold)
            m_haveNoiseThreshold = true;
    }
    m_noiseGate = block[77];
}

void WidgetTitle::setFirmwareVersion(const QString& text)
{
    m_firmwareVersion = text;
}

// Reads bytes 1 and 2 of the status, so at least three are needed. Byte 1 picks the row and byte 2
// is the index for that row's combo box: 1 and 2 light the low indicator and set the low combo box
// to 2, leaving the other combo box alone.
void WidgetTitle::setSourceStatus(const std::uint8_t* status)
{
    if (!status)
        return;
    // Any value other than 1 selects the high row, so exactly one indicator is lit afterwards.
    const bool low = status[1] == 1;
    m_lowSourceActive = low;
    m_indicatorLow->setStyleSheet(low ? stylePushButtonCircle_on : stylePushButtonCircle_off);
    m_indicatorHigh->setStyleSheet(low ? stylePushButtonCircle_off : stylePushButtonCircle_on);
    (low ? m_comboLowSource : m_comboHighSource)->setCurrentIndexSilent(status[2]);
}

// Uses the silent setter because these indexes come from the device and must not be sent back to
// it as a user's choice.
void WidgetTitle::setSourceIndexes(int high, int low)
{
    m_comboLowSource->setCurrentIndexSilent(low);
    m_comboHighSource->setCurrentIndexSilent(high);
}

// The routing dialog holds the masks and the title bar keeps no copy, so the dialog must exist
// before this or routeMask() is called.
void WidgetTitle::setRouteMask(int channel, std::uint8_t mask)
{
    m_routeDialog->setMask(channel, mask);
}

std::uint8_t WidgetTitle::routeMask(int channel) const
{
    return m_routeDialog->getMask(channel);
}
