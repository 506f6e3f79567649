#include "FileDialogs.h"

#include <QFileDialog>

namespace FileDialogs {
namespace {
// Qt's own dialog: its texts follow the window's language (a desktop's
// dialog would speak the desktop's).
const QFileDialog::Options OPTIONS = QFileDialog::DontUseNativeDialog;

Answerer& answerer()
{
    static Answerer a;
    return a;
}
}  // namespace

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (answerer())
        return answerer()(Open, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, nullptr, OPTIONS);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (answerer())
        return answerer()(Save, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, OPTIONS);
}

void setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

}  // namespace FileDialogs
