#include "Combobox.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "UIGlobalConfig.h"

Combobox::Combobox(QWidget* parent) : QComboBox(parent)
{
    // Items drawn by a styled delegate follow the style sheet.
    view()->setItemDelegate(new QStyledItemDelegate(this));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Combobox::on_indexChanged);
}

void Combobox::initCombobox(Combobox* combo, const QString& text, int x, int y, int w, int h,
                            const QString& style, const QStringList& items)
{
    Q_UNUSED(text);
    combo->move(x, y);
    combo->resize(w, h);
    combo->setStyleSheet(style);
    combo->addItems(items);
}

void Combobox::setCurrentIndexSilent(int index)
{
    // An index outside the list makes the current item none (-1); arm the
    // suppression only when the current item really changes, so it never
    // outlives its notification.
    const int target = (index >= 0 && index < count()) ? index : -1;
    if (target == currentIndex())
        return;
    m_suppressNextChange = true;
    setCurrentIndex(target);
    m_suppressNextChange = false;
}

void Combobox::setEmitFlag()
{
    qDebug() << "setEmitFlag";
    m_suppressNextChange = true;
}

void Combobox::on_indexChanged(int index)
{
    if (m_suppressNextChange) {
        m_suppressNextChange = false;
        return;
    }
    emit evt_indexChanged(index);
}

bool Combobox::event(QEvent* event)
{
    const bool handled = QComboBox::event(event);
    // The drop-down list is a window of its own, built and polished with the
    // combobox under the sheets of its panels alone. A sheet set on the
    // combobox before the combobox itself was polished does not reach it:
    // applied again now, it repolishes the list and its frame too.
    if (event->type() == QEvent::Polish && !styleSheet().isEmpty())
        setStyleSheet(styleSheet());
    return handled;
}

void Combobox::keyPressEvent(QKeyEvent* event)
{
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Right)
        UIGlobalConfig::instance()->focusNext();
    else if (event->key() == Qt::Key_Left)
        UIGlobalConfig::instance()->focusPrevious();
}

void Checkbox::initCheckbox(Checkbox* box, const QString& text, int x, int y, int w, int h, const QString& style)
{
    box->setStyleSheet(style);
    box->move(x, y);
    box->resize(w, h);
    box->setText(text);
}

CheckboxBugle::CheckboxBugle(QWidget* parent) : Checkbox(parent)
{
    connect(this, &QAbstractButton::clicked, this, &Checkbox::evt_clicked);
}

void RadioButton::initRadioButton(RadioButton* button, const QString& text, int x, int y, int w, int h,
                                  const QString& style, std::int32_t value, std::uint16_t address,
                                  std::uint32_t dataType)
{
    button->setStyleSheet(style);
    button->move(x, y);
    button->setText(text);
    button->resize(w, h);
    button->m_value = value;
    button->m_address = address;
    button->m_dataType = dataType;
}
