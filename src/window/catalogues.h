#pragma once

#include <QString>
#include <QStringList>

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

// The folders catalogues are read from, first to last: the one the user names
// (userFolder, when not empty), trlocale/ beside the program (a build folder), and
// <prefix>/share/vantrel/translations for a program in <prefix>/bin (an installed
// program). Never the working directory: a catalogue planted there would relabel
// every control.
QStringList catalogueFolders(const QString &programDir, const QString &userFolder);
// The same for this program: its own folder, and the folder named by the
// environment variable VANTREL_TRANSLATIONS.
QStringList catalogueFolders();

// "Vantrel_<language>" from the first of the folders that has it. True when one was
// loaded.
bool loadProgramCatalogue(QTranslator &translator, const QString &language,
                          const QStringList &folders);

// The toolkit's own texts (the standard buttons, the file dialog) in the language:
// "qtbase" for the language's locale from Qt's translations folder (Debian names
// them by country, qtbase_zh_CN), else "qt_<language>" from the first of the
// folders that has it.
bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QStringList &folders);
