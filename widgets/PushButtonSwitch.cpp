/*
 * Keeps a boolean state per button and translates it to and from the raw numbers of its
 * SwitchBinding. A click flips the state, redraws and then emits evt_valueChanged(), while
 * setValue() maps an incoming number back to a state and redraws without the signal. The text
 * variant also swaps its caption, looked up in the translation catalogue at each redraw.
 */
#include "PushButtonSwitch.h"

#include <QCoreApplication>
#include <QDebug>

#include "StyleSheetSwap.h"

PushButtonSwitch::PushButtonSwitch(QWidget* parent) : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonSwitch::on_click);
}

void PushButtonSwitch::initSwitch(PushButtonSwitch* button, const QString& text, int x, int y, int w, int h,
                                  const QString& styleOn, const QString& styleOff, SwitchBinding binding)
{
    button->m_onValue = binding.onValue;
    button->m_offValue = binding.offValue;
    button->m_address = binding.address;
    button->m_dataType = binding.dataType;
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->m_styleOn = styleOn;
    button->m_styleOff = styleOff;
    // Comes after the styles are stored, as showState reads them. initialState is only tested
    // against zero, not matched with onValue: with onValue 0, offValue 1 and initialState 1 the
    // button starts on and value() is 0.
    button->showState(binding.initialState != 0);
}

void PushButtonSwitch::showState(bool on)
{
    m_state = on;
    swapStyleSheet(this, on ? m_styleOn : m_styleOff);
}

void PushButtonSwitch::on_click()
{
    showState(!m_state);
    emit evt_valueChanged();
}

// A number that matches neither bound one changes nothing: with onValue 1 and offValue 0, a 2 is
// ignored. If both are equal, on wins.
void PushButtonSwitch::setValue(std::uint8_t value)
{
    const std::int32_t v = value;
    if (v == m_onValue)
        showState(true);
    else if (v == m_offValue)
        showState(false);
}

PushButtonSwitchText::PushButtonSwitchText(QWidget* parent) : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonSwitchText::on_click);
    // The texts the panels pass, so the catalogue of this context holds them.
    tr("正相");
    tr("反相");
    tr("参数\n均衡");
    tr("图示\n均衡");
    tr("全频模式");
    tr("三分频模式");
    tr("参数延时");
    tr("图示延时");
}

// The source is a variable here, which the extraction of tr() literals cannot see. A new caption
// therefore needs its own tr() line in the constructor, spelled exactly alike, "\n" included;
// without a catalogue entry translate() returns the source text.
QString PushButtonSwitchText::translated(const QString& source)
{
    const QByteArray utf8 = source.toUtf8();
    return QCoreApplication::translate("PushButtonSwitchText", utf8.constData());
}

// Mind the argument order: the texts come false first, the styles true first.
void PushButtonSwitchText::initSwitchText(PushButtonSwitchText* button, const QString& textFalse,
                                          const QString& textTrue, int x, int y, int w, int h,
                                          const QString& styleTrue, const QString& styleFalse,
                                          SwitchBinding binding)
{
    button->m_trueValue = binding.onValue;
    button->m_falseValue = binding.offValue;
    button->m_address = binding.address;
    button->m_dataType = binding.dataType;
    button->m_textFalse = textFalse;
    button->m_textTrue = textTrue;
    button->setText(textFalse);
    button->move(x, y);
    button->resize(w, h);
    button->m_styleTrue = styleTrue;
    button->m_styleFalse = styleFalse;
    button->m_state = binding.initialState != 0;
    if (button->m_state)
        button->showTrue();
    else
        button->showFalse();
}

// Changes the look only. Callers set m_state first; otherwise value() and the caption would
// disagree.
void PushButtonSwitchText::showTrue()
{
    qDebug() << "m_trueValue";
    swapStyleSheet(this, m_styleTrue);
    setText(translated(m_textTrue));
}

void PushButtonSwitchText::showFalse()
{
    qDebug() << "m_falseValue";
    swapStyleSheet(this, m_styleFalse);
    setText(translated(m_textFalse));
}

void PushButtonSwitchText::on_click()
{
    m_state = !m_state;
    if (m_state)
        showTrue();
    else
        showFalse();
    emit evt_valueChanged();
}

void PushButtonSwitchText::setValue(std::uint8_t value)
{
    const std::int32_t v = value;
    if (v == m_trueValue) {
        m_state = true;
        showTrue();
    } else if (v == m_falseValue) {
        m_state = false;
        showFalse();
    }
}
