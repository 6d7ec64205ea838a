#include "window/catalogues.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString catalogueLanguage(const QString &localeName, const QString &choice)
{
    if (choice == QLatin1String("en") || choice == QLatin1String("zh"))
        return choice;
    return localeName.section('_', 0, 0) == QLatin1String("zh") ? QStringLiteral("zh")
                                                                : QStringLiteral("en");
}

bool loadProgramCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir, const QString &programDir)
{
    const QString name = QStringLiteral("Vantrel_") + language;
    if (translator.load(name, workingDir + "/trlocale") ||
        translator.load(name, workingDir + "/../Moravik/trlocale"))
        return true;
    if (programDir.isEmpty())
        return false;
    return translator.load(name, programDir + "/trlocale") ||
           translator.load(name, QDir::cleanPath(programDir + "/../share/vantrel/translations"));
}

bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir)
{
    // The language's own locale ("zh" is zh_Hans_CN), so the buttons take the same
    // script as the program's catalogue whatever the country of the system.
    return translator.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
           translator.load(QStringLiteral("qt_") + language, workingDir + "/trlocale");
}
