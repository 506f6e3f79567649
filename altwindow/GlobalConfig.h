// A process-wide holder of two strings. Nothing in the program uses it.
#pragma once

#include <QObject>
#include <QString>

class GlobalConfig : public QObject {
    Q_OBJECT
public:
    // Created on the first call, never deleted; one thread at a time.
    static GlobalConfig* instance();

    void setFirst(const QString& text) { m_first = text; }
    void setSecond(const QString& text) { m_second = text; }
    QString first() const { return m_first; }
    QString second() const { return m_second; }

private:
    GlobalConfig() = default;

    QString m_first;
    QString m_second;
};
