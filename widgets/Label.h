// Captions and the progress bar.
#pragma once

#include <QLabel>
#include <QProgressBar>

#include "DeviceRecords.h"

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr) : QLabel(parent) {}

    // Style sheet, text, position and size, in this order.
    static void initLabel(Label* label, const QString& text, int x, int y, int w, int h, const QString& style);

    void setStyle(const QString& styleSheet) { setStyleSheet(styleSheet); }
    using QLabel::setStyle;

signals:
    void evt_dataChanged(RequestData* data);
};

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) {}
};
