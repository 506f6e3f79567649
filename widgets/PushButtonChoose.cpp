/*
 * Implements two buttons that wire clicked to their own on_click. The choice button flips its
 * selected state and then reports the click, while the channel button only reports it and leaves
 * its look to the caller. Calls such as select() or showChecked() change the look without emitting
 * evt_click.
 */
#include "PushButtonChoose.h"

#include "StyleSheetSwap.h"

PushButtonChoose::PushButtonChoose(QWidget* parent) : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonChoose::on_click);
}

void PushButtonChoose::initChoose(PushButtonChoose* button, const QString& text, int x, int y, int w, int h,
                                  const QString& styleSelected, const QString& styleNormal, int id)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->m_styleSelected = styleSelected;
    button->m_styleNormal = styleNormal;
    // m_selected is not reset here, so the normal style fits a button that is not selected, as a
    // new one is.
    button->setStyleSheet(styleNormal);
    button->m_id = id;
}

void PushButtonChoose::select()
{
    m_selected = true;
    swapStyleSheet(this, m_styleSelected);
}

void PushButtonChoose::deselect()
{
    swapStyleSheet(this, m_styleNormal);
    m_selected = false;
}

void PushButtonChoose::on_click()
{
    if (m_selected)
        deselect();
    else
        select();
    // Emitted after the flip, so a receiver reading isSelected() gets the new state.
    emit evt_click();
}

PushButtonChannel::PushButtonChannel(QWidget* parent) : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonChannel::on_click);
}

void PushButtonChannel::initChannel(PushButtonChannel* button, const QString& text, int x, int y, int w, int h,
                                    const QString& styleOn, const QString& styleOff, const QString& styleLink,
                                    int number)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->m_styleOn = styleOn;
    button->m_styleOff = styleOff;
    button->m_styleLink = styleLink;
    // Goes straight to showLook, past the lock check in showUnchecked.
    button->showLook(LookOff, styleOff);
    button->m_number = number;
}

void PushButtonChannel::showLook(Look look, const QString& style)
{
    m_look = look;
    setStyleSheet(style);
}

// While locked the request is dropped, not kept for later: after unlock() the old look stays until
// the next show call.
void PushButtonChannel::showChecked()
{
    if (!m_locked)
        showLook(LookOn, m_styleOn);
}

void PushButtonChannel::showUnchecked()
{
    if (!m_locked)
        showLook(LookOff, m_styleOff);
}

void PushButtonChannel::showLinked()
{
    if (!m_locked)
        showLook(LookLinked, m_styleLink);
}

void PushButtonChannel::on_click()
{
    emit evt_click();
}
