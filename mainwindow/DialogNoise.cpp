#include "DialogNoise.h"

DialogNoise::DialogNoise(int, QWidget* parent)
    : Dialog(parent)
{
    resize(312, 140);
}
