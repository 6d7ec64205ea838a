// Takes the pictures of the README: the main window connected to a simulated
// board (1.1h unless named, so that its feed, speed and overrides show) while a
// job runs on the toolpath tab, the options dialog, the board settings dialog,
// the probing page after a Z touch-off and the offsets table, the start of the
// job from a line, and the toolpath page once homing is on and
// the job leaves the travel. It drives the window the way an operator does (port
// list, buttons, menus) and answers the window's modal dialogs through its
// seams: the file chooser gives the job, the zeroing question keeps the work
// position, and each dialog is shown, pictured and closed.
//
//   vantrel-shots OUTDIR JOBFILE [PREFIX] [PORT]
//
// It finds the catalogues as the program does (trlocale/ beside it in a build
// folder). Run it on a real X display (Xvfb), as scripts/screenshots.sh does.
// It uses a settings store of its own so that the operator's settings are
// neither used nor changed.

#include "common/log.h"
#include "sim/simports.h"
#include "window/catalogues.h"
#include "window/filechooser.h"
#include "window/mainwindow.h"
#include "window/options.h"
#include "window/questionasker.h"
#include "window/toolpathpanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace {

constexpr int jobSecondsBeforePicture = 28;
// The line of the sample job the start dialog is pictured for.
constexpr int startLineShown = 40;

// Runs the event loop until done() holds; false after the time-out.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// The job file, whenever the window asks for a file.
class JobChooser : public FileChooser
{
public:
    explicit JobChooser(QString job)
        : job_(std::move(job))
    {}
    QString chooseFile(QWidget *, const QString &, const QStringList &) override { return job_; }

private:
    QString job_;
};

// Questions keep things as they are (the zeroing question: No); each of the
// window's dialogs is shown and handed to onDialog, then closed.
class PictureAsker : public QuestionAsker
{
public:
    QMessageBox::StandardButton ask(QWidget *, const Question &question) override
    {
        return question.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : question.escapeButton;
    }
    int runDialog(QDialog &dialog) override
    {
        dialog.show();
        if (onDialog)
            onDialog(dialog);
        dialog.reject();
        return dialog.result();
    }

    std::function<void(QDialog &)> onDialog;
};

bool save(QWidget *widget, const QString &path)
{
    const bool ok = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

bool fail(const char *what)
{
    std::fprintf(stderr, "vantrel-shots: %s\n", what);
    return false;
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(name);
    if (!w)
        std::fprintf(stderr, "vantrel-shots: no widget %s\n", name);
    return w;
}

// Types a command and waits until the board has done it (the board's settings
// button is there again only then).
bool typeAndWait(QComboBox *command, QPushButton *idleSign, const QString &line)
{
    command->lineEdit()->setText(line);
    emit command->lineEdit()->returnPressed();
    pause(200);
    return waitFor([idleSign] { return idleSign->isEnabled(); }, 30000);
}

// The probing page after a Z touch-off on the simulated block, and the offsets
// table with what it set; then the work origin and the tool back where they were,
// for the pictures that follow.
bool pictureJobSetUp(MainWindow &window, QTabWidget *tabs, QPushButton *idleSign,
                     const QString &outDir)
{
    auto *command = child<QComboBox>(&window, "comboCommand");
    auto *probeZ = child<QPushButton>(&window, "btnProbeZ");
    auto *result = child<QLabel>(&window, "labelProbeResult");
    auto *probing = child<QWidget>(&window, "tabProbing");
    auto *offsets = child<QWidget>(&window, "tabOffsets");
    if (!command || !probeZ || !result || !probing || !offsets)
        return false;
    if (!typeAndWait(command, idleSign, QStringLiteral("G0 X50 Y20 Z-12")))
        return fail("the move over the block did not end");
    // Wide enough for the page's groups side by side.
    const QSize size = window.size();
    window.resize(1270, 790);
    tabs->setCurrentWidget(probing);
    probeZ->click();
    if (!waitFor([result] { return !result->text().isEmpty(); }, 60000) ||
        !waitFor([idleSign] { return idleSign->isEnabled(); }, 30000))
        return fail("the touch-off did not end");
    pause(300);
    bool ok = save(tabs, outDir + "/probing.png");
    tabs->setCurrentWidget(offsets);
    pause(500);
    ok = save(tabs, outDir + "/offsets.png") && ok;
    tabs->setCurrentIndex(0);
    window.resize(size);
    for (const char *line : {"G10 L2 P1 Z0", "G0 Z0", "G0 X0 Y0"})
        if (!typeAndWait(command, idleSign, QString::fromLatin1(line)))
            return fail("the tool did not come back");
    return ok;
}

bool takePictures(MainWindow &window, PictureAsker &asker, const QString &outDir,
                  const QString &prefix, const QString &port)
{
    auto *cmbPort = child<QComboBox>(&window, "cmbPort");
    auto *btnOpenPort = child<QPushButton>(&window, "btnOpenPort");
    auto *btnGRBL = child<QPushButton>(&window, "btnGRBL");
    auto *openFile = child<QPushButton>(&window, "openFile");
    auto *begin = child<QPushButton>(&window, "Begin");
    auto *tabs = child<QTabWidget>(&window, "tabAxisVisualizer");
    auto *progress = child<QProgressBar>(&window, "progressFileSend");
    auto *actionOptions = window.findChild<QAction *>("actionOptions");
    if (!cmbPort || !btnOpenPort || !btnGRBL || !openFile || !begin || !tabs || !progress ||
        !actionOptions)
        return false;

    cmbPort->setCurrentText(port);
    btnOpenPort->click();
    if (!waitFor([btnGRBL] { return btnGRBL->isEnabled(); }, 30000))
        return fail("the simulated board did not answer");

    bool ok = true;

    asker.onDialog = [&](QDialog &dialog) {
        pause(300);
        ok = save(&dialog, outDir + "/" + prefix + "options.png") && ok;
    };
    actionOptions->trigger();

    asker.onDialog = [&](QDialog &dialog) {
        auto *table = dialog.findChild<QTableWidget *>("table");
        if (!table || !waitFor([table] { return table->rowCount() > 0; }, 20000))
            ok = fail("the settings listing did not arrive");
        pause(200);
        ok = save(&dialog, outDir + "/" + prefix + "grbl-settings.png") && ok;
    };
    btnGRBL->click();
    asker.onDialog = nullptr;

    if (prefix.isEmpty())
        ok = pictureJobSetUp(window, tabs, btnGRBL, outDir) && ok;

    auto *toolpath = window.findChild<ToolpathPanel *>();
    if (!toolpath)
        return fail("no toolpath page");
    openFile->click();
    if (!waitFor([begin, toolpath] { return begin->isEnabled() && !toolpath->loading(); }, 10000))
        return fail("the job file did not load");

    // The start from a line, as the dialog shows it before anything goes out.
    auto *startFromLine = child<QPushButton>(&window, "btnStartFromLine");
    if (!startFromLine)
        return false;
    asker.onDialog = [&](QDialog &dialog) {
        auto *line = dialog.findChild<QSpinBox *>("spinStartLine");
        auto *list = dialog.findChild<QListWidget *>("listPreamble");
        if (!line || !list)
            return void(ok = fail("the start dialog lacks its line or its preamble"));
        line->setValue(startLineShown);
        if (!waitFor([list] { return list->count() > 0; }, 20000))
            ok = fail("the start was not planned");
        pause(200);
        ok = save(&dialog, outDir + "/" + prefix + "start-from-line.png") && ok;
    };
    startFromLine->click();
    asker.onDialog = nullptr;

    tabs->setCurrentIndex(1);
    begin->click();
    if (!waitFor([progress] { return progress->value() > 0; }, 30000))
        return fail("the job did not get under way");
    // Far enough for the tool to be out on the path, the cut part drawn over.
    pause(jobSecondsBeforePicture * 1000);
    ok = save(&window, outDir + "/" + prefix + "mainwindow.png") && ok;
    if (!prefix.isEmpty())
        return ok;

    // Homing on: the machine's travel runs from -200 to 0 on every axis from
    // where the machine stands, and the job, with its work zero 30 mm short of
    // the end of X (and well inside on Y and Z), leaves it by 30 mm on X.
    auto *stop = child<QPushButton>(&window, "Stop");
    auto *command = child<QComboBox>(&window, "comboCommand");
    if (!stop || !command)
        return false;
    stop->click();
    if (!waitFor([begin] { return begin->isEnabled(); }, 20000))
        return fail("the job did not stop");
    for (const char *line : {"$22=1", "G10 L2 P1 X-30 Y-60 Z-10", "$"}) {
        command->lineEdit()->setText(QString::fromLatin1(line));
        emit command->lineEdit()->returnPressed();
        pause(1500);
    }
    if (!waitFor(
            [toolpath] { return toolpath->travelCheck().outcome == TravelCheck::Outcome::Outside; },
            10000))
        return fail("the travel was not checked");
    pause(500);
    return save(toolpath, outDir + "/toolpath-travel.png") && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantrel-shots OUTDIR JOBFILE [PREFIX] [PORT]\n");
        return 2;
    }

    // A home of its own under a plain name: the job path shows in the picture.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vantrel-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());

    configureLogging();
    QApplication app(argc, argv);
    // The simulated board has a block to probe, as the option places it.
    MainWindow::nameSettingsStore();
    QSettings().setValue(simulatedWorkpieceKey, QStringLiteral("0,0,100,80,-20; hole 50,40,20"));
    sim::installSimulatedPorts([] { return QSettings().value(simulatedWorkpieceKey).toString(); });
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    // A copy in the temporary home, so no folder of this machine shows in the picture.
    const QString job =
        home.path() + "/jobs/" + QFileInfo(QString::fromLocal8Bit(argv[2])).fileName();
    QDir().mkpath(home.path() + "/jobs");
    if (!QFile::copy(QString::fromLocal8Bit(argv[2]), job)) {
        std::fprintf(stderr, "vantrel-shots: cannot read %s\n", argv[2]);
        return 1;
    }
    const QString prefix = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString port =
        argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("sim:grbl-1.1h");

    // The catalogues as the program itself finds them.
    const QString language = catalogueLanguage(QLocale::system().name());
    QTranslator program;
    if (!loadProgramCatalogue(program, language, catalogueFolders()))
        std::fprintf(stderr, "vantrel-shots: no catalogue for %s\n", qPrintable(language));
    QApplication::installTranslator(&program);
    QTranslator library;
    loadLibraryCatalogue(library, language, catalogueFolders());
    QApplication::installTranslator(&library);

    int status = 1;
    {
        auto *asker = new PictureAsker;
        MainWindow window(std::make_unique<JobChooser>(job), std::unique_ptr<QuestionAsker>(asker));
        window.show();
        QTimer::singleShot(0, &window, [&] {
            status = takePictures(window, *asker, outDir, prefix, port) ? 0 : 1;
            // The job still runs: stopped first, the window goes without asking.
            auto *stop = window.findChild<QPushButton *>("Stop");
            auto *begin = window.findChild<QPushButton *>("Begin");
            if (stop && begin && stop->isEnabled()) {
                stop->click();
                if (!waitFor([begin] { return begin->isEnabled(); }, 20000)) {
                    fail("the job did not stop");
                    status = 1;
                }
            }
            window.close();
        });
        app.exec();
    }
    return status;
}
