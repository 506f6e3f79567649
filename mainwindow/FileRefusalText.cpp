/*
 * Turns a refused file request into one translated sentence. The request picks the group of
 * sentences and the reason picks the one within it; for a refused value, fieldText adds where in
 * the file the value stands. Combinations without a sentence of their own end at a general failure
 * text, so the result is not left without a message. Nothing is stored, and the language is the
 * one tr() finds at the time of the call.
 */
#include "FileRefusalText.h"

namespace {

// Only these fields belong to a numbered equalizer band. For other fields fieldText leaves the
// band number out, even when the refusal carries one.
bool isBandField(int field)
{
    return field == MODE_FIELD_BAND_KIND || field == MODE_FIELD_BAND_FREQ || field == MODE_FIELD_BAND_GAIN
        || field == MODE_FIELD_BAND_Q;
}

}  // namespace

QString FileRefusalText::fieldText(const FileRefusal& refusal)
{
    QString word;
    switch (refusal.field) {
    case MODE_FIELD_ROUTE: word = tr("路由"); break;
    case MODE_FIELD_MUTE: word = tr("静音"); break;
    case MODE_FIELD_PHASE: word = tr("相位"); break;
    case MODE_FIELD_LEVEL: word = tr("电平"); break;
    case MODE_FIELD_DELAY: word = tr("延时"); break;
    case MODE_FIELD_HPF_FREQ: word = tr("高通频率"); break;
    case MODE_FIELD_HPF_SLOPE: word = tr("高通斜率"); break;
    case MODE_FIELD_HPF_FAMILY: word = tr("高通类型"); break;
    case MODE_FIELD_LPF_FREQ: word = tr("低通频率"); break;
    case MODE_FIELD_LPF_SLOPE: word = tr("低通斜率"); break;
    case MODE_FIELD_LPF_FAMILY: word = tr("低通类型"); break;
    case MODE_FIELD_PASS_THROUGH: word = tr("直通"); break;
    case MODE_FIELD_BAND_KIND: word = tr("频段标记"); break;
    case MODE_FIELD_BAND_FREQ: word = tr("频率"); break;
    case MODE_FIELD_BAND_GAIN: word = tr("增益"); break;
    case MODE_FIELD_BAND_Q: word = tr("Q值"); break;
    case MODE_FIELD_TONE_FREQ: word = tr("音调频率"); break;
    case MODE_FIELD_TONE_GAIN: word = tr("音调增益"); break;
    case MODE_FIELD_TONE_MARKER: word = tr("音调标记"); break;
    case MODE_FIELD_RESERVED: word = tr("保留字节"); break;
    case MODE_FIELD_AUDIO_TYPE: word = tr("音频类型"); break;
    default: word = tr("数值"); break;
    }
    // Channel 3, band 5 and the gain field give "CH3 频段5 增益". The same numbers with the level
    // field fail this test and give "CH3 电平" below.
    if (refusal.channel > 0 && refusal.band > 0 && isBandField(refusal.field))
        return tr("CH%1 频段%2 %3").arg(refusal.channel).arg(refusal.band).arg(word);
    if (refusal.channel > 0)
        return tr("CH%1 %2").arg(refusal.channel).arg(word);
    // Reached with channel 0, for values that belong to no channel; the field word then stands
    // alone.
    return word;
}

QString FileRefusalText::text(const FileRefusal& refusal)
{
    const int reason = refusal.reason;
    switch (refusal.request) {
    case FUNC_LOAD_MODE_FILE:
    case FUNC_LOAD_MODE_FILE_2:
        switch (reason) {
        case FILE_REFUSED_UNREADABLE: return tr("文件无法读取，模式文件未载入");
        case FILE_REFUSED_SIZE: return tr("文件大小不符，模式文件未载入");
        case FILE_REFUSED_MAGIC: return tr("不是模式文件，未载入");
        case FILE_REFUSED_VALUE: return tr("%1无效，模式文件未载入").arg(fieldText(refusal));
        case FILE_REFUSED_NO_DEVICE: return tr("设备未连接，模式文件未载入");
        case FILE_REFUSED_BUSY: return tr("正在传输中，模式文件未载入");
        // Unlike the reasons above, this one says the file was not completely loaded, as the
        // transfer had failed.
        case FILE_REFUSED_TRANSFER_FAILED: return tr("传输失败，模式文件未完整载入");
        default: break;
        }
        break;
    case FUNC_SAVE_MODE_FILE:
    case FUNC_SAVE_MODE_FILE_2:
        if (reason == FILE_REFUSED_NOT_REGULAR)
            return tr("该名称不是普通文件，模式文件未保存");
        // Every other reason for a failed save is reported as a file that could not be written.
        return tr("文件无法写入，模式文件未保存");
    case FUNC_IMPORT_ALL_FILE:
        switch (reason) {
        case FILE_REFUSED_UNREADABLE: return tr("文件无法读取，存档未导入");
        case FILE_REFUSED_SIZE: return tr("存档大小不符，未导入");
        // arg() fills the lowest-numbered marker first, so the preset must come before the field
        // text.
        case FILE_REFUSED_VALUE: return tr("预设%1的%2无效，存档未导入").arg(refusal.preset).arg(fieldText(refusal));
        case FILE_REFUSED_MAGIC: return tr("预设%1缺少UVT40标记，存档未导入").arg(refusal.preset);
        case FILE_REFUSED_NO_DEVICE: return tr("设备未连接，存档未导入");
        case FILE_REFUSED_BUSY: return tr("正在传输中，存档未导入");
        default: break;
        }
        break;
    case FUNC_EXPORT_ALL_FILE:
        switch (reason) {
        case FILE_REFUSED_NO_DEVICE: return tr("设备未连接，存档未导出");
        case FILE_REFUSED_BUSY: return tr("正在传输中，存档未导出");
        case FILE_REFUSED_NOT_REGULAR: return tr("该名称不是普通文件，存档未导出");
        case FILE_REFUSED_NOT_WRITTEN: return tr("文件无法写入，存档未导出");
        default: break;
        }
        break;
    default:
        break;
    }
    // Unlisted requests end here, and so do listed ones with a reason that has no case, such as an
    // import with FILE_REFUSED_NOT_WRITTEN.
    return tr("文件操作失败");
}

// Any request other than the archive export gets the mode-file sentence.
QString FileRefusalText::correctedText(int request)
{
    if (request == FUNC_EXPORT_ALL_FILE)
        return tr("存档已导出，其中无效的数值已更正为有效值");
    return tr("模式文件已保存，其中无效的数值已更正为有效值");
}
