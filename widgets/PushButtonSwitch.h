// Two-state buttons bound to a parameter: a click toggles the state and its
// look and announces evt_valueChanged(); setValue from the device is silent.
#pragma once

#include <cstdint>

#include "ControlConfig.h"
#include "PushButton.h"

// The state is held as a bool, and raw numbers matter only at the edges, in value() and
// setValue(). The address and data type are stored from the binding for the owner to read; the
// button itself does not act on them.
class PushButtonSwitch : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonSwitch(QWidget* parent = nullptr);

    static void initSwitch(PushButtonSwitch* button, const QString& text, int x, int y, int w, int h,
                           const QString& styleOn, const QString& styleOff, SwitchBinding binding);

    // Gives the bound number of the current state, not the number last passed to setValue(), which
    // may have been ignored.
    std::int32_t value() const { return m_state ? m_onValue : m_offValue; }
    // Takes 0 to 255, so a bound number outside that range can be returned by value() but never
    // matched here.
    void setValue(std::uint8_t value);
    bool isOn() const { return m_state; }

    std::uint16_t address() const { return m_address; }
    std::uint32_t type() const { return m_dataType; }

signals:
    void evt_dataChanged(RequestData* data);
    // Carries no number: the state is already updated, so the receiver reads value().
    void evt_valueChanged();

public slots:
    void on_click();

private:
    void showState(bool on);

    bool m_state = false;
    QString m_styleOn;
    QString m_styleOff;
    // Both are 0 until initSwitch, so until then value() is 0 in either state and setValue(0)
    // turns the button on.
    std::int32_t m_onValue = 0;
    std::int32_t m_offValue = 0;
    std::uint16_t m_address = 0;
    std::uint32_t m_dataType = 0;
};

// Like PushButtonSwitch, with a text per state, translated in the context
// PushButtonSwitchText each time a state is shown.
class PushButtonSwitchText : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonSwitchText(QWidget* parent = nullptr);

    static void initSwitchText(PushButtonSwitchText* button, const QString& textFalse, const QString& textTrue,
                               int x, int y, int w, int h, const QString& styleTrue, const QString& styleFalse,
                               SwitchBinding binding);

    // Calling this again for the state already held looks the caption up anew, so it picks up a
    // changed language.
    void showTrue();
    void showFalse();

    std::int32_t value() const { return m_state ? m_trueValue : m_falseValue; }
    void setValue(std::uint8_t value);
    bool isTrue() const { return m_state; }

    std::uint16_t address() const { return m_address; }
    std::uint32_t type() const { return m_dataType; }

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged();

public slots:
    void on_click();

private:
    static QString translated(const QString& source);

    bool m_state = false;
    QString m_styleTrue;
    QString m_styleFalse;
    std::int32_t m_trueValue = 0;
    std::int32_t m_falseValue = 0;
    // Kept untranslated, as they are the lookup keys for translated(); with a translated text
    // stored here, the next lookup would miss.
    QString m_textFalse;
    QString m_textTrue;
    std::uint16_t m_address = 0;
    std::uint32_t m_dataType = 0;
};
