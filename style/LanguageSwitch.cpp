/*
 * Switches the application's texts and Qt's together and reports the language that took effect,
 * which can differ from the one requested.
 */
#include "LanguageSwitch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

#include "QtTranslation.h"

LANGUAGE_NUM switchLanguage(QTranslator& translator, LANGUAGE_NUM language)
{
    // Removed for either language, so switching to English twice does not install the translator
    // twice.
    QCoreApplication::removeTranslator(&translator);
    if (language == LANGUAGE_ENGLISH) {
        if (translator.load(QLatin1String(ENGLISH_TRANSLATION_FILE))) {
            QCoreApplication::installTranslator(&translator);
        } else {
            qDebug() << "English translation" << ENGLISH_TRANSLATION_FILE
                     << "could not be loaded; staying in Chinese";
            // Qt's texts and the returned value must match the fallback.
            language = LANGUAGE_CHINESE;
        }
    }
    QtTranslation::follow(language);
    return language;
}
