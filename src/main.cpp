#include "common/log.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    configureLogging();
    auto *app = new QApplication(argc, argv);

    // "zh_CN" gives "zh"; a name without an underscore is used whole.
    const QString language = QLocale::system().name().section('_', 0, 0);
    // Catalogues are looked for beside the working directory, not the executable.
    const QString here = QDir::currentPath();

    auto *programCatalogue = new QTranslator;
    const QString programName = QStringLiteral("Vantrel_") + language;
    // A catalogue that is found nowhere is skipped silently.
    if (!programCatalogue->load(programName, here + "/trlocale"))
        (void)programCatalogue->load(programName, here + "/../Moravik/trlocale");
    QApplication::installTranslator(programCatalogue);

    auto *libraryCatalogue = new QTranslator;
    const QString libraryName = QStringLiteral("qt_") + language;
    if (!libraryCatalogue->load(libraryName, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        (void)libraryCatalogue->load(libraryName, here + "/trlocale");
    QApplication::installTranslator(libraryCatalogue);

    auto *window = new MainWindow;
    window->show();
    const int code = QApplication::exec();

    delete window;
    delete programCatalogue;
    delete libraryCatalogue;
    delete app;
    return code;
}
