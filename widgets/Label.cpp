/*
 * Sets a caption up in one call; alignment stays the caller's.
 */
#include "Label.h"

void Label::initLabel(Label* label, const QString& text, int x, int y, int w, int h, const QString& style)
{
    label->setStyleSheet(style);
    label->setText(text);
    label->move(x, y);
    label->resize(w, h);
}
