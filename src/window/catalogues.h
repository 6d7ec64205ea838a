#pragma once

#include <QString>

class QTranslator;

// Where start-up finds the translation catalogues. Both are optional: a catalogue
// found nowhere leaves its translator empty, and the window shows the forms'
// Chinese captions and the English source texts.

// The language the program speaks: the operator's choice when one is stored ("en",
// "zh"), otherwise ("system", or nothing) Chinese for a Chinese locale ("zh_CN",
// "zh_TW") and English for every other ("C", "de_DE", "en_US").
QString catalogueLanguage(const QString &localeName, const QString &choice = QString());

// The choices the options offer, as the store keeps them.
inline constexpr const char *languageChoiceKey = "language";
inline constexpr const char *languageChoices[] = {"system", "en", "zh"};

// "Vantrel_<language>", from the first of these folders that has it:
// <workingDir>/trlocale (a run from the build folder), <workingDir>/../Moravik/trlocale,
// and, when programDir (the executable's folder) is given, <programDir>/trlocale and
// <programDir>/../share/vantrel/translations (an installed program). True when one
// was loaded.
bool loadProgramCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir, const QString &programDir = QString());

// The toolkit's own texts (the standard buttons, the file dialog) in the language:
// "qtbase" for the language's locale from Qt's translations folder (Debian names
// them by country, qtbase_zh_CN), else "qt_<language>" from <workingDir>/trlocale.
bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir);
