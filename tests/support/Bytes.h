// Floats in byte strings, as the device stores them (4 bytes, host order).
#pragma once

#include <QByteArray>

#include <cstring>

inline QByteArray floatBytes(float v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

inline void putFloat(QByteArray& bytes, int at, float v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

// 0 where the bytes end before the float does.
inline float floatAt(const QByteArray& bytes, int at)
{
    float v = 0;
    if (at >= 0 && at + 4 <= bytes.size())
        std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}
