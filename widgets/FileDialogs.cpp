#include "FileDialogs.h"

#include <QFileDialog>

namespace FileDialogs {
namespace {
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
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (answerer())
        return answerer()(Save, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

}  // namespace FileDialogs
