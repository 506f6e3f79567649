/*
 * Keeps one translator for Qt's own texts and installs or removes it as the language changes. The
 * catalogue stays loaded between switches and is read again only when the folder has changed or
 * nothing is loaded.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt's widgets and dialogs take their texts from the "qtbase" catalogue.
const char CHINESE_CATALOGUE[] = "qtbase_zh_CN";

struct State {
    QTranslator* translator = nullptr;  // made on first use, after the application object
    QString folder;                     // set by setFolder; empty: Qt's own
    QString loadedFrom;                 // folder of what the translator holds
    bool missingLogged = false;
};

State& state()
{
    // Built on the first call, so it does not depend on the initialisation order of other globals.
    static State s;
    return s;
}

}  // namespace

QString QtTranslation::folder()
{
    const State& s = state();
    return s.folder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : s.folder;
}

void QtTranslation::setFolder(const QString& folder)
{
    // Takes effect at the next follow for Chinese; an installed translation stays as it is.
    state().folder = folder;
}

void QtTranslation::remove()
{
    // Only uninstalls: the translator keeps its catalogue, so a later return to Chinese needs no
    // file access.
    if (state().translator)
        QCoreApplication::removeTranslator(state().translator);
}

bool QtTranslation::follow(LANGUAGE_NUM language)
{
    remove();
    if (language != LANGUAGE_CHINESE)
        return true;
    State& s = state();
    if (!s.translator)
        s.translator = new QTranslator(QCoreApplication::instance());
    const QString from = folder();
    if (s.translator->isEmpty() || s.loadedFrom != from) {
        // A failed load discards the old catalogue, so the old folder must not count as loaded.
        s.loadedFrom.clear();
        if (!s.translator->load(QLatin1String(CHINESE_CATALOGUE), from)) {
            if (!s.missingLogged) {
                s.missingLogged = true;
                qWarning().noquote() << "Qt's own dialogs stay English: no Chinese Qt translation"
                                     << QStringLiteral("%1.qm in %2").arg(QLatin1String(CHINESE_CATALOGUE), from);
            }
            return false;
        }
        s.loadedFrom = from;
    }
    QCoreApplication::installTranslator(s.translator);
    return true;
}
