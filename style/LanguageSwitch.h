// The switch of the window's language: the application's own texts (through
// the translator the caller gives) and Qt's (QtTranslation) together.
#pragma once

#include "GlobalConstants.h"

class QTranslator;

// LANGUAGE_ENGLISH: takes `translator` out, loads ENGLISH_TRANSLATION_FILE
// into it, puts it back in and makes Qt's texts follow. When the file cannot
// be loaded, the texts stay Chinese and the log says so.
// LANGUAGE_CHINESE: takes `translator` out and makes Qt's texts follow.
// Returns the language now in effect.
LANGUAGE_NUM switchLanguage(QTranslator& translator, LANGUAGE_NUM language);
