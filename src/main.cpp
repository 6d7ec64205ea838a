#include "common/log.h"
#include "sim/simports.h"
#include "window/catalogues.h"
#include "window/mainwindow.h"
#include "window/options.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>

namespace {

// The file a translator was loaded from, or "none".
QByteArray loadedFrom(const QTranslator &translator)
{
    return translator.isEmpty() ? QByteArray("none")
                                : QDir::toNativeSeparators(translator.filePath()).toLocal8Bit();
}

} // namespace

int main(int argc, char *argv[])
{
    configureLogging();
    // The simulated boards take their surroundings from the options, which check
    // the text with the simulator's own reading.
    sim::installSimulatedPorts([] { return QSettings().value(simulatedWorkpieceKey).toString(); });
    Options::setWorkpieceCheck(sim::probeSetupProblem);
    auto *app = new QApplication(argc, argv);

    // The language chosen in the options, or the system's.
    MainWindow::nameSettingsStore();
    const QString language = catalogueLanguage(QLocale::system().name(),
                                               QSettings().value(languageChoiceKey).toString());
    // From the program's own folders (a build folder, an installation) or the
    // folder the user names; never from the working directory.
    const QStringList folders = catalogueFolders();

    // Each translator is installed whether or not its catalogue was found.
    auto *programCatalogue = new QTranslator;
    loadProgramCatalogue(*programCatalogue, language, folders);
    QApplication::installTranslator(programCatalogue);

    auto *libraryCatalogue = new QTranslator;
    loadLibraryCatalogue(*libraryCatalogue, language, folders);
    QApplication::installTranslator(libraryCatalogue);

    int code = 0;
    if (QCoreApplication::arguments().contains(QStringLiteral("--catalogues"))) {
        // Says which catalogues start-up found, without opening the window: a
        // check of an installation.
        std::printf("program: %s\ntoolkit: %s\n", loadedFrom(*programCatalogue).constData(),
                    loadedFrom(*libraryCatalogue).constData());
    } else {
        auto *window = new MainWindow;
        window->show();
        code = QApplication::exec();
        delete window;
    }

    delete programCatalogue;
    delete libraryCatalogue;
    delete app;
    return code;
}
