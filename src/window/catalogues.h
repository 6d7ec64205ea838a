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

// "qt_<language>" from Qt's own translations folder, else from <workingDir>/trlocale.
bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir);
