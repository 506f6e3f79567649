/*
 * Shows the routing matrix and turns a click on one switch into a write of its whole output
 * column. A switch change reaches the slot of its column, which calls writeColumn; that collects
 * the column's switches through getMask and sends the byte out in a request through
 * evt_dataChanged. In the other direction setMask spreads a received byte over the same switches.
 * The switches are the only store of the routing, so showing or hiding them for a model must not
 * change their values.
 */
#include "DialogRouteSetting.h"

#include <QDebug>

#include "ControlConfig.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "Widget.h"

namespace {

// Positions are indexed by column for x and by row for y. The label tables below use the same
// indexes, so a moved switch needs its label moved with it.
const int SWITCH_X[DialogRouteSetting::OUTPUT_COUNT] = {101, 157, 212, 268, 323, 379, 434};
const int SWITCH_Y[DialogRouteSetting::INPUT_COUNT] = {104, 136, 168, 200, 232, 264};
const int ROW_LABEL_Y[DialogRouteSetting::INPUT_COUNT] = {111, 143, 176, 208, 240, 272};
const int COLUMN_LABEL_X[DialogRouteSetting::OUTPUT_COUNT] = {110, 165, 220, 276, 332, 387, 443};
// These names also go into the object names of the row labels and switches, so they are not
// translated.
const char* const ROW_NAMES[DialogRouteSetting::INPUT_COUNT] = {"INA", "INB", "INC", "IND", "INE", "INF"};
const char* const COLUMN_NAMES[DialogRouteSetting::OUTPUT_COUNT] = {"CH1", "CH2", "CH3", "CH4",
                                                                     "CH5", "CH6", "CH7/8"};
// Inputs on by default, per output column.
const std::uint8_t DEFAULT_MASKS[DialogRouteSetting::OUTPUT_COUNT] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x03};

// Inputs shown per model: four rows, or all six on the six-input model.
constexpr int ROWS_FOUR = 4;

}  // namespace

// Creates all six rows and seven columns whatever the model is, so the mask functions can reach
// each switch without a null check. The model only decides later which of them are visible.
DialogRouteSetting::DialogRouteSetting(QWidget* parent)
    : Dialog(parent)
{
    setObjectName(QStringLiteral("dialogRouteSetting"));
    verticalLine = new Label(this);
    horizontalLine = new Label(this);
    inputLabel = new Label(this);
    outputLabel = new Label(this);
    for (Label*& label : rowLabel)
        label = new Label(this);
    for (Label*& label : columnLabel)
        label = new Label(this);
    for (int row = 0; row < INPUT_COUNT; ++row)
        for (int column = 0; column < OUTPUT_COUNT; ++column)
            m_routeSwitch[row][column] = new PushButtonSwitch(this);

    verticalLine->setObjectName(QStringLiteral("labelVerticalLine"));
    horizontalLine->setObjectName(QStringLiteral("labelHorizontalLine"));
    inputLabel->setObjectName(QStringLiteral("labelInput"));
    outputLabel->setObjectName(QStringLiteral("labelOutput"));
    Label::initLabel(verticalLine, QString(), 93, 70, 1, 172, styleLabelChannelLine);
    Label::initLabel(horizontalLine, QString(), 47, 97, 390, 1, styleLabelChannelLine);
    Label::initLabel(inputLabel, tr("输入"), 15, 152, 45, 16, styleLabelText);
    Label::initLabel(outputLabel, tr("输出"), 300, 52, 45, 16, styleLabelText);
    for (int row = 0; row < INPUT_COUNT; ++row) {
        rowLabel[row]->setObjectName(QStringLiteral("labelRow%1").arg(QLatin1String(ROW_NAMES[row])));
        Label::initLabel(rowLabel[row], QLatin1String(ROW_NAMES[row]), 56, ROW_LABEL_Y[row], 25, 16,
                         styleLabelText);
    }
    for (int column = 0; column < OUTPUT_COUNT; ++column) {
        columnLabel[column]->setObjectName(QStringLiteral("labelColumnCH%1").arg(column + 1));
        Label::initLabel(columnLabel[column], QLatin1String(COLUMN_NAMES[column]), COLUMN_LABEL_X[column], 80,
                         column == OUTPUT_COUNT - 1 ? 45 : 25, 16, styleLabelText);
    }

    using Slot = void (DialogRouteSetting::*)();
    // Indexed by column, so the order must stay CH1 to CH7. Two entries swapped would make a click
    // in one column write the other one.
    const Slot columnSlots[OUTPUT_COUNT] = {
        &DialogRouteSetting::on_SwitchChangedCH1, &DialogRouteSetting::on_SwitchChangedCH2,
        &DialogRouteSetting::on_SwitchChangedCH3, &DialogRouteSetting::on_SwitchChangedCH4,
        &DialogRouteSetting::on_SwitchChangedCH5, &DialogRouteSetting::on_SwitchChangedCH6,
        &DialogRouteSetting::on_SwitchChangedCH7,
    };
    for (int column = 0; column < OUTPUT_COUNT; ++column) {
        // On is 1, off is 0 and the switch starts off. All six switches of a column carry the same
        // address, the route byte of that channel, and writeColumn relies on this when it asks
        // only the first row. channelBase takes the channel counted from 1, hence column + 1.
        const SwitchBinding binding{1, 0, 0, static_cast<std::uint16_t>(channelBase(column + 1) + Channel_Route),
                                    DATA_TYPE_U8};
        for (int row = 0; row < INPUT_COUNT; ++row) {
            PushButtonSwitch* button = m_routeSwitch[row][column];
            button->setObjectName(
                QStringLiteral("switchRoute_%1_CH%2").arg(QLatin1String(ROW_NAMES[row])).arg(column + 1));
            PushButtonSwitch::initSwitch(button, tr(""), SWITCH_X[column], SWITCH_Y[row], 48, 26,
                                         stylePushButtonRoute_on, stylePushButtonRoute_off, binding);
        }
        for (int row = 0; row < INPUT_COUNT; ++row)
            connect(m_routeSwitch[row][column], &PushButtonSwitch::evt_valueChanged, this, columnSlots[column]);
    }

    // The switches start off, so only the set bits need work. For the last column 0x03 has bits 0
    // and 1 set, which turns on INA and INB.
    for (int column = 0; column < OUTPUT_COUNT; ++column)
        for (int row = 0; row < INPUT_COUNT; ++row)
            if (DEFAULT_MASKS[column] & (1u << row))
                m_routeSwitch[row][column]->setValue(1);

    // Until updateLayout finds a known model, four inputs and the columns CH1 to CH6 are shown.
    // The CH7/8 column is hidden but keeps its default mask.
    showRows(ROWS_FOUR, false);
}

void DialogRouteSetting::initTitleBar(DialogRouteSetting* dialog, const QString& title, int x, int y, int w, int h,
                                      const QString& style, bool frameless)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    frame(dialog, w, h, style, frameless);
    // Only the first call creates the label and the button. Later calls reuse them, so the close
    // button is not connected to reject a second time.
    if (!dialog->titleLabel) {
        dialog->titleLabel = new Label(dialog);
        dialog->titleLabel->setObjectName(QStringLiteral("labelTitle"));
        dialog->closeButton = new PushButtonTitle(dialog);
        dialog->closeButton->setObjectName(QStringLiteral("pushButtonClose"));
        connect(dialog->closeButton, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    Label::initLabel(dialog->titleLabel, title, 0, 0, dialog->width(), 37, styleLabelTitleLine);
    PushButtonTitle::initButton(dialog->closeButton, tr(""), w - 36, 9, 27, 22, stylePushButtonTitle_close);
    // Children added to a parent that is already visible stay hidden until they are shown, so both
    // are shown here explicitly.
    dialog->titleLabel->show();
    dialog->closeButton->show();
}

// Returns null for a row or column outside the matrix, so callers must check the result when their
// indexes may be out of range.
PushButtonSwitch* DialogRouteSetting::routeSwitch(int row, int column) const
{
    if (row < 0 || row >= INPUT_COUNT || column < 0 || column >= OUTPUT_COUNT)
        return nullptr;
    return m_routeSwitch[row][column];
}

// Sets each switch of the column, clearing as well as setting: mask 0x05 turns INA and INC on and
// the other four off. Channels count from 1 and columns from 0, hence channel - 1.
void DialogRouteSetting::setMask(int channel, std::uint8_t mask)
{
    if (channel < 1 || channel > OUTPUT_COUNT)
        return;
    for (int row = 0; row < INPUT_COUNT; ++row)
        m_routeSwitch[row][channel - 1]->setValue((mask >> row) & 1u);
}

std::uint8_t DialogRouteSetting::getMask(int channel) const
{
    if (channel < 1 || channel > OUTPUT_COUNT)
        return 0;
    // Bits 6 and 7 stay 0, as there are only six rows. With INA and IND on, the result is 0x01 |
    // 0x08 = 0x09.
    std::uint8_t mask = 0;
    for (int row = 0; row < INPUT_COUNT; ++row)
        if (m_routeSwitch[row][channel - 1]->value() == 1)
            mask |= static_cast<std::uint8_t>(1u << row);
    return mask;
}

// Renews only the two axis captions. The row and column names are fixed text, and the title
// changes through initTitleBar.
void DialogRouteSetting::updateLanguageText()
{
    inputLabel->setText(tr("输入"));
    outputLabel->setText(tr("输出"));
}

// Changes visibility and line lengths only. Rows from index `rows` upward are hidden, and the last
// column follows seventhColumn.
void DialogRouteSetting::showRows(int rows, bool seventhColumn)
{
    const int columns = seventhColumn ? OUTPUT_COUNT : OUTPUT_COUNT - 1;
    for (int row = 0; row < INPUT_COUNT; ++row) {
        rowLabel[row]->setVisible(row < rows);
        for (int column = 0; column < OUTPUT_COUNT; ++column)
            m_routeSwitch[row][column]->setVisible(row < rows && column < columns);
    }
    columnLabel[OUTPUT_COUNT - 1]->setVisible(seventhColumn);
    horizontalLine->resize(seventhColumn ? 455 : 390, 1);
    // The line starts at y 70. With six rows it ends at 70 + 220 = 290, the lower edge of the INF
    // switches (264 + 26); with four rows it ends at 242, below the IND switches, which end at
    // 226.
    verticalLine->resize(1, rows > ROWS_FOUR ? 220 : 172);
}

void DialogRouteSetting::updateLayout()
{
    switch (UIGlobalConfig::instance()->deviceModel()) {
    case DEVICE_MODEL_VT40:
        showRows(ROWS_FOUR, true);
        break;
    case DEVICE_MODEL_VT40B:
        showRows(ROWS_FOUR, false);
        break;
    case DEVICE_MODEL_VT40C:
        showRows(INPUT_COUNT, true);
        break;
    // An unknown model code leaves the rows and columns as they were last shown.
    default:
        break;
    }
}

// Sends the state of a whole column, since the device keeps one byte for all its inputs. The
// clicked switch already holds its new value when getMask reads it.
void DialogRouteSetting::writeColumn(int column)
{
    // Any row would do, because the column's switches share one address and type.
    PushButtonSwitch* first = m_routeSwitch[0][column];
    RequestData* data = newRequest(static_cast<int>(first->type()), first->address(), CMD_WRITE);
    data->data[0] = getMask(column + 1);
    if (column == 1)
        qDebug() << "on_SwitchChangedCH2" << data->id << data->dataType << static_cast<int>(data->cmd);
    handOn(this, &DialogRouteSetting::evt_dataChanged, data);
}

// The slots carry the channel number in their names and pass the column index, one less. The CH7
// slot serves the joint CH7/8 column.
void DialogRouteSetting::on_SwitchChangedCH1() { writeColumn(0); }
void DialogRouteSetting::on_SwitchChangedCH2() { writeColumn(1); }
void DialogRouteSetting::on_SwitchChangedCH3() { writeColumn(2); }
void DialogRouteSetting::on_SwitchChangedCH4() { writeColumn(3); }
void DialogRouteSetting::on_SwitchChangedCH5() { writeColumn(4); }
void DialogRouteSetting::on_SwitchChangedCH6() { writeColumn(5); }
void DialogRouteSetting::on_SwitchChangedCH7() { writeColumn(6); }
