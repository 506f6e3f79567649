// Sheet changes of controls that switch between looks (on/off, selected,
// active). Setting the sheet a control already has still re-polishes it, so
// the same sheet is not set again.
#pragma once

#include <QString>
#include <QWidget>

inline void swapStyleSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
