#include "CodeCopyWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimer>

void CodeCopyWriter::write(const QString& path, const char* data, qint64 length, const QByteArray& tail)
{
    m_path = QDir::current().absoluteFilePath(path);
    m_data = length > 0 ? data : nullptr;
    m_length = qMax<qint64>(0, length);
    m_tail = tail;
    m_pending = true;
    if (!m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, &m_context, [this] {
            m_scheduled = false;
            flush();
        });
    }
}

void CodeCopyWriter::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    // A new file rather than an emptied one: the file system then keeps the
    // data in its cache instead of flushing it at the close.
    QFile::remove(m_path);
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        qDebug() << "code.bin not created" << file.errorString();
    else if ((m_length > 0 && file.write(m_data, m_length) != m_length) || file.write(m_tail) != m_tail.size())
        qDebug() << "code.bin not written" << file.errorString();
    m_data = nullptr;
    m_tail.clear();
}
