// File choosers of the panels. They open Qt's own QFileDialog (not the
// desktop's, so that it speaks the window's language), unless an answerer is
// installed (tests do), which is asked instead and its answer returned.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace FileDialogs {

enum Mode { Open, Save };

// Returns the chosen path, or an empty string for a cancelled dialog.
using Answerer = std::function<QString(Mode mode, const QString& caption, const QString& dir,
                                       const QString& filter)>;

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// Installs an answerer; an empty one brings the real dialogs back.
void setAnswerer(Answerer answerer);

}  // namespace FileDialogs
