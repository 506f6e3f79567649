// Qt's own texts (the file dialogs' labels and buttons, standard buttons, a
// field's context menu) in the language of the window, from the Qt
// translations the system installs (Debian: qttranslations5-l10n).
#pragma once

#include <QString>

#include "GlobalConstants.h"

namespace QtTranslation {

// Installs Qt's Chinese translation for LANGUAGE_CHINESE and removes it for
// LANGUAGE_ENGLISH (Qt's texts are English). Where the translation is
// missing, Qt's texts stay English and the log says so, once per run.
// Returns whether Qt's texts are now in `language`.
bool follow(LANGUAGE_NUM language);

// Removes Qt's translation, whatever the language.
void remove();

// The folder the translation is read from: Qt's translations folder
// (QLibraryInfo::TranslationsPath) unless another was set; an empty folder
// brings Qt's back.
QString folder();
void setFolder(const QString& folder);

}  // namespace QtTranslation
