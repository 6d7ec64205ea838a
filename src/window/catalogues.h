#pragma once

#include <QString>

class QTranslator;

// Where start-up finds the translation catalogues. Both are optional: a catalogue
// found nowhere leaves its translator empty, and the window shows the forms'
// Chinese captions and the English source texts.

// The language part of a locale name: "zh_CN" gives "zh"; a name without an
// underscore ("C") is used whole.
QString catalogueLanguage(const QString &localeName);

// "Vantrel_<language>" from <workingDir>/trlocale, else from
// <workingDir>/../Moravik/trlocale. True when one was loaded.
bool loadProgramCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir);

// The toolkit's own texts (the standard buttons, the file dialog) in the language:
// "qtbase" for the language's locale from Qt's translations folder (Debian names
// them by country, qtbase_zh_CN), else "qt_<language>" from <workingDir>/trlocale.
bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir);
