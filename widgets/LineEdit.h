// Text fields: the plain LineEdit and the numeric field LineEditNum, which
// shows a value with its decimals and unit (or a word at either bound) and
// announces committed user changes with evt_valueChanged.
#pragma once

#include <QLineEdit>

#include <cstdint>

#include "ControlConfig.h"
#include "DeviceRecords.h"

class LineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

    // Style sheet, size, position.
    static void initLineEdit(LineEdit* edit, int x, int y, int w, int h, const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged(float value);

public slots:
    virtual void on_textEdit(QString str) { Q_UNUSED(str); }
    virtual void on_updateUi(float value) { Q_UNUSED(value); }
};

class LineEditNum : public LineEdit {
    Q_OBJECT
public:
    explicit LineEditNum(QWidget* parent = nullptr);

    static void initLineEditNum(LineEditNum* edit, int x, int y, int w, int h, const QString& style,
                                ControlConfig config);

    float value() const { return m_value; }
    float displayValue() const { return m_value * m_scale + m_offset; }
    void setDisplayValue(float displayValue);

    // Stored only: nothing is re-shown or re-clamped until the next change.
    void setDecimals(int decimals) { m_decimals = decimals; }
    void setStep(float step) { m_step = step; }
    void setRange(float max, float min)
    {
        m_max = max;
        m_min = min;
    }

    void setLimit(float min, float max);
    void setLimitMin(float min);
    void setLimitMax(float max);
    void stepUp();
    void stepDown();

    void clampValue(float& v) const;
    void showValue(float& v);
    // A value from outside the field (the device, the paired control).
    // While the user is typing, the text stays and the value becomes the one
    // the field holds; otherwise it is shown, and selected while the field
    // has the keyboard, so that the first key replaces it.
    void takeValue(float v);
    // Drops what was typed: the field shows the value it holds again.
    void dropTyped();
    // Shows a limit the value has crossed and reports it.
    void moveToLimit(float limit);
    // The text showValue would show for v (v already clamped).
    QString formatValue(float v) const;

    // While the field has focus and holds typed text, a mouse press outside
    // it commits the text as leaving the field would (on by default). A field
    // whose own button takes the text turns it off.
    void setCommitOnPressOutside(bool on) { m_commitOnPressOutside = on; }
    // The text was changed by someone else than the field itself since it
    // last showed a value (typed, pasted, set from outside). Only such text is
    // committed when the field loses focus.
    bool isEdited() const { return m_edited || text() != m_shownText; }
    // Takes the text into the value, without a signal, as Enter would. Text
    // that is neither a number nor a bound's text is replaced by the value
    // the field holds, and false is returned.
    bool commitTyped();

    std::uint16_t address() const { return m_address; }
    std::uint32_t type() const { return m_dataType; }

    int decimals() const { return m_decimals; }
    float step() const { return m_step; }
    float maximum() const { return m_max; }
    float minimum() const { return m_min; }
    bool limitOn() const { return m_limitOn; }
    float limitMaximum() const { return m_limitMax; }
    float limitMinimum() const { return m_limitMin; }

signals:
    void evt_itemActivate(bool flag);

public slots:
    void on_updateUi(float value) override;
    void on_TextEdit(QString str) { Q_UNUSED(str); }
    void on_Enter();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How the typed text was read.
    enum class Parsed { MaxText, MinText, Number, NotANumber };
    // Reads the text into the value; `number` gets the number read (case
    // Number, before clamping). Text that is not a number leaves the value
    // and shows it again.
    Parsed commitText(float* number);
    void showSelected(float v);

    bool m_commitOnPressOutside = true;
    // Edited by the user since the field last showed a value, and the text
    // it showed then.
    bool m_edited = false;
    QString m_shownText;
    std::int32_t m_decimals = 0;
    float m_step = 0.1f;
    QString m_suffix;
    float m_value = 0;
    float m_max = 0;
    float m_min = 0;
    float m_offset = 0;
    float m_scale = 0;
    bool m_noDecimalsAbove10000 = false;
    bool m_limitOn = false;
    float m_limitMax = 0;
    float m_limitMin = 0;
    QString m_maxText;
    QString m_minText;
    std::uint16_t m_address = 0;
    std::uint32_t m_dataType = 0;
};
