// Drop-down list whose user changes are announced with evt_indexChanged,
// while the program can set the current item silently. Right and Left move
// keyboard focus along the current focus list.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <cstdint>

#include "DeviceRecords.h"

class Combobox : public QComboBox {
    Q_OBJECT
public:
    explicit Combobox(QWidget* parent = nullptr);

    // Position, size, style sheet; the items are appended. `text` is not used.
    static void initCombobox(Combobox* combo, const QString& text, int x, int y, int w, int h,
                             const QString& style, const QStringList& items);

    void setCurrentIndexSilent(int index);
    int index() const { return currentIndex(); }
    void setEmitFlag();

signals:
    void evt_indexChanged(int index);

public slots:
    void on_indexChanged(int index);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_suppressNextChange = false;
};

// Check box and radio button of the toolkit; no panel builds them.
class Checkbox : public QCheckBox {
    Q_OBJECT
public:
    explicit Checkbox(QWidget* parent = nullptr) : QCheckBox(parent) {}

    // Style sheet, position, size, text.
    static void initCheckbox(Checkbox* box, const QString& text, int x, int y, int w, int h,
                             const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_clicked(bool flag);
};

class CheckboxBugle : public Checkbox {
    Q_OBJECT
public:
    explicit CheckboxBugle(QWidget* parent = nullptr);
};

class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}

    // Style sheet, position, text, size; then the binding.
    static void initRadioButton(RadioButton* button, const QString& text, int x, int y, int w, int h,
                                const QString& style, std::int32_t value, std::uint16_t address,
                                std::uint32_t dataType);

    std::int32_t value() const { return m_value; }
    std::uint16_t address() const { return m_address; }
    std::uint32_t type() const { return m_dataType; }

signals:
    void evt_dataChanged(RequestData* data);

private:
    std::int32_t m_value = 0;
    std::uint16_t m_address = 0;
    std::uint32_t m_dataType = 0;
};
