/*
 * Builds the routing page: a grid of cells, each editing one byte of an output's source-level
 * record, with a reset button beside it. The grid holds the records and the cells hold a pointer
 * to them, so an edit changes the shared record in place and then sends that record whole.
 * Incoming records take the other way: setRecord() copies the bytes into the buffer and has the
 * cells read them back. evt_dataChanged is passed on from cell to grid to page. A reset sends a
 * code and asks for all values again; it does not touch the records itself.
 */
#include "WidgetRouteSetting.h"

#include <QDebug>

#include "Dialog.h"
#include "GlobalConstants.h"
#include "Label.h"
#include "StyleSheets.h"

namespace {

// Cell and caption geometry inside the 1097 x 336 grid.
constexpr int kCaptionWidth = 44;
// Seven rows and fourteen columns must fit the grid: 24 + 7 * 44 = 332 of 336 high, 44 + 14 * 75 =
// 1094 of 1097 wide. Cells are smaller than their pitch, which leaves gaps of 5 and 4 pixels.
constexpr int kHeaderHeight = 24;
constexpr int kColumnWidth = 75;
constexpr int kRowHeight = 44;
constexpr int kCellWidth = 70;
constexpr int kCellHeight = 40;

// Column of a cell: a pair shares one column.
int cellColumn(int position)
{
    // Positions 10 and 11 both give column 5, position 12 gives 6 and position 19 gives 13, the
    // last one. This relies on the order of cellBytes.
    return position < 12 ? position / 2 : 6 + (position - 12);
}

}  // namespace

// ---------------------------------------------------------------- cell

WidgetRouteInputItem::WidgetRouteInputItem(std::uint8_t (*records)[SOURCE_LEVEL_RECORD_SIZE], int byteIndex,
                                           int output, QWidget* parent)
    : Widget(parent), m_records(records), m_byte(byteIndex), m_output(output)
{
    resize(kCellWidth, kCellHeight);
    // Outputs count from 0 here, while channelBase() is given channels 1..7.
    const int id = channelBase(output + 1);

    m_switch = new PushButtonSwitch(this);
    m_switch->setObjectName(QStringLiteral("switchEnable"));
    PushButtonSwitch::initSwitch(m_switch, QString(), 0, 10, 20, 20, stylePushButtonSwitchDot_on,
                                 stylePushButtonSwitchDot_off,
                                 SwitchBinding{1, 0, 0, std::uint16_t(id), DATA_TYPE_SOURCE_LEVELS});

    ControlConfig config;
    // 127 is the largest level the seven low bits can hold.
    config.max = 127;
    config.min = 0;
    config.step = 1;
    config.decimals = 0;
    config.scale = 1;
    config.address = std::uint16_t(id);
    config.dataType = DATA_TYPE_SOURCE_LEVELS;
    m_level = new LineEditNum(this);
    m_level->setObjectName(QStringLiteral("editLevel"));
    LineEditNum::initLineEditNum(m_level, 22, 9, 46, 22, styleLineEditChannel, config);

    // The controls are filled before the connections are made, so nothing set here can reach the
    // handlers and send a record.
    updateFromData();
    connect(m_switch, &PushButtonSwitch::evt_valueChanged, this, &WidgetRouteInputItem::on_chooseChanged);
    connect(m_level, &LineEdit::evt_valueChanged, this, &WidgetRouteInputItem::on_lineEditChanged);
}

void WidgetRouteInputItem::updateFromData()
{
    // A byte of 0xE4 shows level 100 with the switch on; 0x64 shows the same level with the switch
    // off and the field disabled.
    const std::uint8_t b = byte();
    m_level->on_updateUi(float(b & 0x7F));
    m_switch->setValue(std::uint8_t(b >> 7));
    m_level->setEnabled((b & 0x80) != 0);
}

void WidgetRouteInputItem::on_chooseChanged()
{
    if (m_switch->value() != 0) {
        m_level->setEnabled(true);
        // Only bit 7 changes, so a source that is switched off keeps its level and has it again
        // when switched on: 0xE4, 0x64, 0xE4.
        byte() = std::uint8_t(byte() | 0x80);
    } else {
        m_level->setEnabled(false);
        byte() = std::uint8_t(byte() & 0x7F);
    }
    sendRecord();
}

void WidgetRouteInputItem::on_lineEditChanged(float value)
{
    // Rounds to a whole level, 99.6 to 100. Below, the mask keeps the level out of bit 7 and the
    // old bit 7 is put back, so a level edit cannot switch the source.
    const int n = QString::number(double(value), 'f', 0).toInt();
    byte() = std::uint8_t((byte() & 0x80) | (n & 0x7F));

    const std::uint8_t* r = m_records[m_output];
    // The QDebug object gathers a single line and prints it when destroyed, at the end of the
    // method and so after sendRecord().
    QDebug line = qDebug();
    auto group = [&line, r](const char* name, std::initializer_list<int> bytes) {
        if (name)
            line << name;
        for (int i : bytes)
            line << (r[i] & 0x7F) << (r[i] >> 7);
    };
    group("高电平", {0, 1, 2, 3, 4, 5});
    group("低电平", {8, 9, 10, 11, 12, 13});
    group("蓝牙", {16, 17});
    group("U盘", {18, 19});
    group("光纤", {20, 21});
    group("USB", {26, 27});
    sendRecord();
}

void WidgetRouteInputItem::sendRecord()
{
    RequestData* rd = newRequest(DATA_TYPE_SOURCE_LEVELS, channelBase(m_output + 1), CMD_WRITE);
    // Takes the record as it stands now, including what the other cells of this output have
    // changed.
    std::memcpy(rd->data, m_records[m_output], SOURCE_LEVEL_RECORD_SIZE);
    sendData(rd);
}

// ---------------------------------------------------------------- grid

const int WidgetRouteInput::cellBytes[WidgetRouteInput::CELLS] = {0,  8,  1,  9,  2,  10, 3,  11, 4,  12,
                                                                  5,  13, 16, 17, 18, 19, 20, 21, 24, 25};

// recordBuffer starts zeroed, so each cell comes up switched off at level 0.
WidgetRouteInput::WidgetRouteInput(QWidget* parent) : Widget(parent)
{
    resize(1097, 336);
    setStyleSheet(styleWidgetTop);

    // Captions: the outputs down the left, the inputs along the top.
    const QString singles[8] = {tr(" 蓝牙") + " L", tr(" 蓝牙") + " R", tr(" U盘") + " L", tr(" U盘") + " R",
                                tr(" 光纤") + " L", tr(" 光纤") + " R", QStringLiteral(" USB L"),
                                QStringLiteral(" USB R")};
    for (int column = 0; column < 14; ++column) {
        auto* caption = new Label(this);
        caption->setObjectName(QStringLiteral("labelInput%1").arg(column + 1));
        const QString text = column < 6 ? QStringLiteral("IN%1").arg(column + 1) : singles[column - 6];
        Label::initLabel(caption, text, kCaptionWidth + kColumnWidth * column, 4, kColumnWidth, 16, styleLabelText);
        caption->setAlignment(Qt::AlignCenter);
    }
    for (int o = 0; o < OUTPUTS; ++o) {
        auto* caption = new Label(this);
        caption->setObjectName(QStringLiteral("labelOutput%1").arg(o + 1));
        Label::initLabel(caption, QStringLiteral("CH%1").arg(o + 1), 4, kHeaderHeight + kRowHeight * o + 12, 36, 16,
                         styleLabelText);
    }

    for (int o = 0; o < OUTPUTS; ++o) {
        QList<WidgetRouteInputItem*> list;
        for (int position = 0; position < CELLS; ++position) {
            // The position picks the column, cellBytes the byte: positions 2 and 3 are bytes 1 and
            // 9, the high and low level of IN2. The cell gets the address of recordBuffer, not a
            // copy, so the buffer must not move while cells exist.
            auto* cell = new WidgetRouteInputItem(recordBuffer, cellBytes[position], o, this);
            cell->setObjectName(QStringLiteral("cellCH%1_%2").arg(o + 1).arg(cellBytes[position]));
            cell->move(kCaptionWidth + kColumnWidth * cellColumn(position), kHeaderHeight + kRowHeight * o);
            // Of each high/low pair the high-level cell shows first.
            if (position < 12 && position % 2 == 1)
                cell->hide();
            connect(cell, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
            list.append(cell);
        }
        cellMap.insert(o, list);
    }
}

void WidgetRouteInput::setRecord(int channel, const std::uint8_t* data)
{
    if (channel < 1 || channel > OUTPUTS || !data)
        return;
    // The copy has a fixed length, so data must point to a full record. It comes first because the
    // cells read the buffer, not data.
    std::memcpy(recordBuffer[channel - 1], data, SOURCE_LEVEL_RECORD_SIZE);
    for (WidgetRouteInputItem* cell : cellMap.value(channel - 1))
        cell->updateFromData();
}

void WidgetRouteInput::setSoundSource(int source)
{
    qDebug() << "优先级" << AppDefaults.SOURCE_PRIORITY;
    qDebug() << "高低电平" << source;
    if (AppDefaults.SOURCE_PRIORITY != 1 && AppDefaults.SOURCE_PRIORITY != 2)
        return;
    for (int o = 0; o < OUTPUTS; ++o) {
        const QList<WidgetRouteInputItem*> list = cellMap.value(o);
        for (int position = 0; position < 12 && position < list.size(); ++position) {
            WidgetRouteInputItem* cell = list.at(position);
            const bool high = position % 2 == 0;
            // Source 0 shows the high-level cells, 1 the low-level ones. Any other value disables
            // both cells of a pair and leaves their visibility alone. The bytes stay as they are,
            // and a hidden cell's byte still goes out with its record.
            if (source == 0 || source == 1) {
                // This does not wake a level field that its own switch disabled: Qt keeps an
                // explicitly disabled child disabled when its parent is enabled.
                cell->setEnabled(true);
                cell->setVisible(source == 0 ? high : !high);
            } else {
                cell->setEnabled(false);
            }
        }
    }
}

void WidgetRouteInput::updateAll()
{
    for (auto it = cellMap.cbegin(); it != cellMap.cend(); ++it)
        for (WidgetRouteInputItem* cell : it.value())
            cell->updateFromData();
}

// ---------------------------------------------------------------- page

WidgetRouteSetting::WidgetRouteSetting(QWidget* parent) : Widget(parent)
{
    resize(1184, 404);
    setStyleSheet(styleWidgetTop);
    m_grid = new WidgetRouteInput(this);
    m_grid->setObjectName(QStringLiteral("routeGrid"));
    m_grid->move(9, 57);
    connect(m_grid, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);

    m_reset = new PushButtonSystem(this);
    m_reset->setObjectName(QStringLiteral("buttonReset"));
    PushButtonSystem::initButton(m_reset, tr("重置"), 1109, 27, 37, 25, stylePushButtonChannelReset);
    connect(m_reset, &QPushButton::clicked, this, &WidgetRouteSetting::on_resetClick);
}

void WidgetRouteSetting::on_resetClick()
{
    qDebug() << "重置";
    // The two callbacks do the work; the returned number only feeds the log.
    const int result = DialogReset::showChoice(
        this, tr("  提示"), tr("输出配置清空或恢复默认"), tr("清空"), tr("默认"), tr("取消"),
        [this] { on_resetClear(); }, [this] { on_resetDefault(); });
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetRouteSetting::outputReset(std::uint8_t code)
{
    RequestData* rd = newRequest(DATA_TYPE_U8, System_Output_Reset, CMD_WRITE);
    rd->data[0] = code;
    sendData(rd);
    qDebug() << "重置通道 = " << int(code);
    // Follows the reset write because the records here still hold the values from before it.
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}

void WidgetRouteSetting::on_resetClear()
{
    outputReset(OUTPUT_RESET_CLEAR);
}

void WidgetRouteSetting::on_resetDefault()
{
    outputReset(OUTPUT_RESET_DEFAULT);
}
