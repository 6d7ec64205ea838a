#include "common/log.h"
#include "sim/simports.h"
#include "window/catalogues.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    configureLogging();
    sim::installSimulatedPorts();
    auto *app = new QApplication(argc, argv);

    const QString language = catalogueLanguage(QLocale::system().name());
    // Catalogues are looked for from the working directory, not the executable's.
    const QString workingDir = QDir::currentPath();

    // Each translator is installed whether or not its catalogue was found.
    auto *programCatalogue = new QTranslator;
    loadProgramCatalogue(*programCatalogue, language, workingDir);
    QApplication::installTranslator(programCatalogue);

    auto *libraryCatalogue = new QTranslator;
    loadLibraryCatalogue(*libraryCatalogue, language, workingDir);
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
