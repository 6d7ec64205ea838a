/*
 * Chooses a language, lists the folders to search, and loads the program's and the toolkit's texts
 * from them. The order of the folder list is the order of preference, as the search stops at the
 * first catalogue that loads.
 */
#include "window/catalogues.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool loadFromFolders(QTranslator &translator, const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (translator.load(name, folder))
            return true;
    }
    return false;
}

} // namespace

QString catalogueLanguage(const QString &localeName, const QString &choice)
{
    // "system", an empty choice or an unknown value falls through to the locale.
    if (choice == QLatin1String("en") || choice == QLatin1String("zh"))
        return choice;
    // The part before the first underscore decides, so "zh_TW" and a bare "zh" both give Chinese.
    return localeName.section('_', 0, 0) == QLatin1String("zh") ? QStringLiteral("zh")
                                                                : QStringLiteral("en");
}

QStringList catalogueFolders(const QString &programDir, const QString &userFolder)
{
    QStringList folders;
    if (!userFolder.isEmpty())
        folders << userFolder;
    // For a program in /opt/app/bin the last folder becomes /opt/app/share/vantrel/translations.
    // Folders are listed without checking that they exist; one that is absent just fails to load.
    folders << programDir + QStringLiteral("/trlocale")
            << QDir::cleanPath(programDir + QStringLiteral("/../share/vantrel/translations"));
    return folders;
}

// The application object has to exist before this is called, since its folder is asked for.
QStringList catalogueFolders()
{
    return catalogueFolders(QCoreApplication::applicationDirPath(),
                            qEnvironmentVariable("VANTREL_TRANSLATIONS"));
}

bool loadProgramCatalogue(QTranslator &translator, const QString &language,
                          const QStringList &folders)
{
    return loadFromFolders(translator, QStringLiteral("Vantrel_") + language, folders);
}

bool loadLibraryCatalogue(QTranslator &translator, const QString &language,
                          const QStringList &folders)
{
    // The language's own locale ("zh" is zh_Hans_CN), so the buttons take the same
    // script as the program's catalogue whatever the country of the system.
    return translator.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
           loadFromFolders(translator, QStringLiteral("qt_") + language, folders);
}
