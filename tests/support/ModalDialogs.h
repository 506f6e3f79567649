// Answers to modal dialogs, given while the dialog's own event loop runs, as
// a user gives them; and the path a file dialog answers.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "Dialog.h"
#include "FileDialogs.h"

namespace modal {
// Keeps a template argument out of deduction, so that a lambda converts.
template <typename T>
struct Given {
    using type = T;
};
}  // namespace modal

// Runs `answer` on the next modal dialog once it is up (looked for during
// `waitMs`); a dialog the answer leaves open is rejected, so no test hangs.
// A modal widget of another type fails the test with `missing`.
template <typename Dialog = QDialog>
void whenModal(std::function<void(typename modal::Given<Dialog>::type*)> answer, int waitMs = 10000,
               const char* missing = "no modal dialog came up")
{
    QTimer::singleShot(0, [answer, waitMs, missing] {
        QWidget* modal = nullptr;
        for (int i = 0; i < waitMs / 10 && !(modal = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        QPointer<Dialog> dialog = qobject_cast<Dialog*>(modal);
        if (!dialog) {
            if (modal)
                modal->close();
            QFAIL(missing);
        }
        answer(dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Runs `act` (which opens a modal dialog of type T) and, once the dialog is
// up, `inside` on it; `inside` must close it. False when no dialog came.
template <typename T>
bool withModal(const std::function<void()>& act, const std::function<void(T*)>& inside, int withinMs = 20000)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            inside(modal);
        }
    });
    poll.start();
    act();
    (void)QTest::qWaitFor([&] { return seen; }, withinMs);
    poll.stop();
    return seen;
}

// What a dialog says: the text of every label but a notice's title strip,
// one after the other.
inline QString dialogText(QDialog* dialog)
{
    auto* notice = qobject_cast<DialogReset*>(dialog);
    QString text;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!notice || label != notice->titleLabel)
            text += label->text();
    return text;
}

// Waits, without blocking, for the next modal dialog of the kind given (one
// that comes up later, from a result on its way) and rejects it, keeping its
// text (dialogText).
class NoticeReader : public QObject {
public:
    explicit NoticeReader(const QMetaObject& kind = QDialog::staticMetaObject)
        : m_kind(kind)
    {
        poll();
    }
    QString text;
    bool seen = false;

private:
    void poll()
    {
        if (auto* d = qobject_cast<QDialog*>(m_kind.cast(QApplication::activeModalWidget()))) {
            text += dialogText(d);
            seen = true;
            d->reject();
            return;
        }
        QTimer::singleShot(10, this, [this] { poll(); });
    }

    const QMetaObject& m_kind;
};

// While it lives, closes every notice (DialogReset) that comes up, by its
// close button where it has one, and keeps what each said (dialogText).
// Other dialogs are left alone.
class NoticeCloser : public QObject {
public:
    NoticeCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* notice = qobject_cast<DialogReset*>(QApplication::activeModalWidget());
            if (!notice || !notice->isVisible())
                return;
            texts << dialogText(notice);
            if (notice->closeButton)
                notice->closeButton->click();
            else
                notice->reject();
        });
        m_timer.start();
    }
    QStringList texts;  // one a notice, in order
    // Whether a notice said `text` (as all or part of what it said).
    bool said(const QString& text) const
    {
        for (const QString& t : texts)
            if (t.contains(text))
                return true;
        return false;
    }

private:
    QTimer m_timer;
};

// While it lives, every file dialog answers `path`.
struct Answerer {
    explicit Answerer(QString path)
    {
        FileDialogs::setAnswerer(
            [path](FileDialogs::Mode, const QString&, const QString&, const QString&) { return path; });
    }
    ~Answerer() { FileDialogs::setAnswerer({}); }
};
