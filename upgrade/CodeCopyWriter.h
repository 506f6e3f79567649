// The copy of the code blocks of a transfer ("code.bin"), written when the
// event loop next runs, so that the exchange with the bootloader never waits
// for the disk. A newer copy replaces one that was not written yet; the
// destructor writes what is left.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class CodeCopyWriter {
public:
    CodeCopyWriter() = default;
    ~CodeCopyWriter() { flush(); }
    CodeCopyWriter(const CodeCopyWriter&) = delete;
    CodeCopyWriter& operator=(const CodeCopyWriter&) = delete;

    // Replaces the file at `path` (against the current directory of now)
    // with `length` bytes at `data`, then `tail`. The bytes at `data` are not
    // copied: they must stay as they are, whenever the event loop runs, until
    // the copy is written (flush(), the next write, the destructor).
    void write(const QString& path, const char* data, qint64 length, const QByteArray& tail);
    // Writes a copy still waiting, now.
    void flush();
    bool pending() const { return m_pending; }

private:
    QObject m_context;  // ends a scheduled flush with the writer
    bool m_pending = false;
    bool m_scheduled = false;
    QString m_path;
    const char* m_data = nullptr;
    qint64 m_length = 0;
    QByteArray m_tail;
};
