/*
 * Offers six numbered slots and a file button, and reports the choice by signal. The constructor
 * builds the controls with empty captions; init must follow to set the kind, the texts and the
 * starting slot. A slot click moves the selection and emits the slot's number while the dialog
 * stays open, whereas the file button asks for a path, emits it and closes.
 */
#include "DialogMode.h"

#include "FileDialogs.h"
#include "StyleSheets.h"
#include "TextWidth.h"

namespace {

// Style strings with no sheet behind them: selected and normal slots look alike.
const QString noStyle;

}  // namespace

DialogMode::DialogMode(QWidget* parent) : Dialog(parent)
{
    m_slotCaption = new Label(this);
    m_slotCaption->setObjectName(QStringLiteral("labelSlotCaption"));
    Label::initLabel(m_slotCaption, QString(), 20, 55, 100, 15, styleLabelText);
    m_divider = new Label(this);
    m_divider->setObjectName(QStringLiteral("labelDivider"));
    Label::initLabel(m_divider, QString(), 9, 132, 340, 1, styleLabelText);
    m_fileCaption = new Label(this);
    m_fileCaption->setObjectName(QStringLiteral("labelFileCaption"));
    Label::initLabel(m_fileCaption, QString(), 20, 151, 100, 15, styleLabelText);

    const QString texts[6] = {tr("M1"), tr("M2"), tr("M3"), tr("M4"), tr("M5"), tr("M6")};
    static const int xs[6] = {21, 75, 129, 182, 236, 290};
    for (int i = 0; i < 6; ++i) {
        m_slots[i] = new PushButtonChoose(this);
        m_slots[i]->setObjectName(QStringLiteral("buttonSlot%1").arg(i + 1));
        // The id is the slot number from 1 to 6, one more than the array index, and is what
        // evt_modeClick reports.
        PushButtonChoose::initChoose(m_slots[i], texts[i], xs[i], 84, 36, 36, noStyle, noStyle, i + 1);
        connect(m_slots[i], &PushButtonChoose::evt_click, this, &DialogMode::on_modeClick);
    }
    // selectSlot deselects m_selected without a null test, so one slot has to be selected from the
    // start.
    m_selected = m_slots[0];
    m_selected->select();

    m_fileButton = new PushButtonSystem(this);
    m_fileButton->setObjectName(QStringLiteral("buttonFile"));
    PushButtonSystem::initButton(m_fileButton, QString(), 230, 172, 98, 36, stylePushButtonDialog);
    connect(m_fileButton, &QPushButton::clicked, this, &DialogMode::on_click);
}

void DialogMode::init(DialogMode* dialog, int kind, int slot, const QString& title, const QString& slotCaption,
                      const QString& fileCaption, const QString& buttonText, int x, int y, int w, int h,
                      const QString& style, bool frameless)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    frame(dialog, w, h, style, frameless);
    dialog->m_kind = kind;
    const TitleStrip strip = addTitleStrip(dialog, title);
    dialog->m_titleLabel = strip.label;
    dialog->m_titleLabel->setObjectName(QStringLiteral("labelTitle"));
    dialog->m_closeButton = strip.close;
    dialog->m_closeButton->setObjectName(QStringLiteral("buttonClose"));

    dialog->m_slotCaption->setText(slotCaption);
    dialog->m_fileCaption->setText(fileCaption);
    dialog->m_fileButton->setText(buttonText);
    // The captions grow to their texts, in the font the dialog's sheet gives.
    TextWidth::fit(dialog->m_slotCaption);
    TextWidth::fit(dialog->m_fileCaption);
    TextWidth::fit(dialog->m_fileButton);

    // Slots 2 to 6 map to indexes 1 to 5, and everything else falls back to M1: 4 gives
    // m_slots[3], while 0 or 7 gives m_slots[0].
    dialog->selectSlot(dialog->m_slots[(slot >= 2 && slot <= 6) ? slot - 1 : 0]);
}

void DialogMode::selectSlot(PushButtonChoose* button)
{
    // Deselecting comes first so that clicking the selected slot again leaves it selected; the
    // other order would clear it.
    m_selected->deselect();
    button->select();
    m_selected = button;
}

void DialogMode::on_modeClick()
{
    // All six buttons share this slot, so the sender tells which was clicked; a direct call has no
    // sender and is ignored.
    auto* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    selectSlot(button);
    emit evt_modeClick(button->id());
}

void DialogMode::on_click()
{
    const bool load = m_kind == DIALOG_MODE_LOAD;
    if (load || m_kind == DIALOG_MODE_SAVE) {
        const QString caption = load ? tr("选择") : tr("保存");
        const QString filter = load ? QStringLiteral("DATA(*.dat *.sce)") : QStringLiteral("*.dat;");
        const QString path = load ? FileDialogs::getOpenFileName(this, caption, QString(), filter)
                                  : FileDialogs::getSaveFileName(this, caption, QString(), filter);
        // The path is passed on as the file dialog returned it, so the receiver must be ready for
        // an empty one. Directly connected slots run before the dialog closes.
        emit evt_click(path);
    }
    close();
}
