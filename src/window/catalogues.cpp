#include "window/catalogues.h"

#include <QLibraryInfo>
#include <QTranslator>

QString catalogueLanguage(const QString &localeName)
{
    return localeName.section('_', 0, 0);
}

bool loadProgramCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir)
{
    const QString name = QStringLiteral("Vantrel_") + language;
    return translator.load(name, workingDir + "/trlocale") ||
           translator.load(name, workingDir + "/../Moravik/trlocale");
}

bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QString &workingDir)
{
    const QString name = QStringLiteral("qt_") + language;
    return translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
           translator.load(name, workingDir + "/trlocale");
}
