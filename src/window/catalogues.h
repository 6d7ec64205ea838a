#pragma once

#include <QString>

class QTranslator;

// Where start-up finds the translation catalogues. Both are optional: a catalogue
// found nowhere leaves its translator empty, and the window shows the forms'
// Chinese captions and the English source texts.

// The language part of a locale name: "zh_CN" gives "zh"; a name without an
// underscore ("C") is used whole.
QString catalogueLanguage(const QString &localeName);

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
