#pragma once

#include "common/boardfeatures.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "view/toolpathloader.h"
#include "window/macros.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>

class FileChooser;
class GCode;
class MachineKeys;
class QCloseEvent;
class QLCDNumber;
class QSettings;
class QThread;
class QTimer;
class QuestionAsker;
class StartDialog;
struct JobResult;
class WorkerRequests;

namespace Ui {
class MainWindow;
}

// The operator's one window. Owns the worker and its thread, and holds the panels
// (jog, machine control, job time, typed commands, traffic) that turn operator
// actions into requests to the worker and show what it reports. The window itself
// keeps the port, the job and the work zero controls, the position displays and
// the dialogs, and every control enabled or disabled to match the connection, the
// running job and the requests the worker has not finished: controlstates.cpp
// holds the one table that says which, and settingsstore.cpp what is kept between
// runs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Asks the operator through the file dialog and message boxes.
    explicit MainWindow(QWidget *parent = nullptr);
    // Asks through the chooser and the asker given, as tests do.
    MainWindow(std::unique_ptr<FileChooser> files, std::unique_ptr<QuestionAsker> questions,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Names the settings store (organisation and application) that every
    // QSettings() of the program reaches; the window does it at its start, and
    // start-up before it reads the language chosen.
    static void nameSettingsStore();

    // What the controls offer. Disconnected is the idle state of a closed port.
    enum class ControlState {
        Disconnected,
        Connecting,     // port opening, the board not recognised yet
        Connected,      // the worker is idle
        CommandRunning, // a request other than a job is in flight
        JobRunning,
        JobStopping, // Stop (or a reset or close) asked; the worker has not ended the job yet
        Alarm,       // the board reports an alarm and the worker is idle
        Closing,
    };
    Q_ENUM(ControlState)
    ControlState controlState() const;
    // The options in force, as the settings store gave them.
    const ControlParams &options() const { return controlParams_; }

    // Reads the options from the settings store again and applies them; the
    // options dialog asks for it once it has stored them.
    void setSettings();
    // One tick of the displays: what arrived since the last one is shown at once.
    void refreshDisplays();

    // The path of every request to the worker, and so to the worker itself; the
    // worker's thread. For tests and tools that play or watch the worker's side.
    WorkerRequests &requests() const { return *requests_; }
    QThread *workerThread() const { return workerThread_; }

signals:
    // A file was loaded: its toolpath, estimate and listing.
    void toolpathLoaded(LoadedJob job);

protected:
    // Quitting while the machine may move closes the port first, which holds and
    // resets a moving machine; during a job it asks first.
    void closeEvent(QCloseEvent *event) override;
    // The serial ports the system offers now (those of the port factory are added).
    virtual QStringList systemPortNames() const;

private:
    void startWorker();
    void makeConnections();
    void connectWorkerReports();
    void showFastSendingNotice();

    // Port and board.
    // Every port the list offers: the system's, the port factory's, and the
    // network ports opened lately.
    QStringList offeredPortNames() const;
    // A network port that opened goes first among the remembered ones.
    void rememberNetworkPort(const QString &name);
    void fillPortLists();
    void refreshPorts();
    void openPort();
    void toggleOpenClose(bool reopen);
    void portIsOpen(bool sendCode);
    void portIsClosed(bool reopen);
    void takeBoardRecognised();
    void takeBoardFeatures(const BoardFeatures &features);
    void showBoardIdentity(const QString &description);
    // What belonged to the board that has gone.
    void restoreBoardDisplays();

    // Setting up a job: the frame, the macros, the jog rates chosen on the jog page.
    void showSetupControls();
    void frameJob();
    void runMacro(const Macro &macro);
    void editMacros();
    void takeJogRates(double xy, double z);

    // File job.
    void openFile();
    void loadToolpath(const QString &fileName);
    void takeLoadedJob(const LoadedJob &job);
    // Start's check of the job against the machine's travel, with the work zero
    // where it is or about to be set at the tool: false when it must not run.
    bool travelAllowsStart(bool zeroFirst);
    void begin();
    void checkJob();
    void stop();
    void resetProgress();

    // A start from a line and the resume of a job (restartflow.cpp).
    // Shows the start from a line of the chosen file, planned by the worker, and
    // starts the job from there once the operator confirms it.
    void startFromLine(int line, bool resume);
    // A job has ended: the resume it may be offered.
    void takeJobEnd(const JobResult &result);
    // At the start: a job the last run left running (a crash, a power cut) is
    // offered for resuming, or said to be beyond it when its file has changed.
    void offerInterruptedJob();

    // Board commands.
    void setWorkZero();
    void goToWorkZeroSafely();
    void zeroAxis(char axis);
    void homeMachine();
    void grblReset();
    void grblUnlock();

    // Dialogs.
    void setGRBL();
    void getOptions();
    void showAbout();
    bool confirmQuitDuringJob();

    // Whether the machine may be moving now, as far as the window knows.
    bool machineMayMove() const;
    void showCAxisControls(bool show);

    // Control states (controlstates.cpp): enables every control as the current
    // state's row of the table says.
    void applyControlState();

    // Displays refreshed on one tick (about thirty times a second at most): only the
    // latest progress, position and tool point of a tick are shown.
    void scheduleRefresh();
    void showMessage(const QString &message);
    void updateCoordinates(const Coord3D &machine, const Coord3D &work);
    void showProgress(int percent);
    void showPosition(QLCDNumber *lcd, double value) const;
    // A display whose position is not known (no report on this connection).
    void showNoPosition(QLCDNumber *lcd) const;
    int positionDecimals() const;
    // The units the board reports positions in: the displays follow them.
    void takeReportUnits(bool mm);
    // The board reports in other units than the options: asks whether to change it.
    void askReportUnits(bool boardInInches);

    // Settings store (settingsstore.cpp).
    void readSettings();
    void writeSettings();
    void applyOptionSettings(QSettings &settings);

    Ui::MainWindow *ui = nullptr;
    std::unique_ptr<FileChooser> files_;
    std::unique_ptr<QuestionAsker> questions_;
    GCode *worker_ = nullptr;
    QThread *workerThread_ = nullptr;
    WorkerRequests *requests_ = nullptr;
    MachineKeys *machineKeys_ = nullptr;
    QTimer *refreshTimer_ = nullptr;     // the displays' tick, started when something waits
    QTimer *portRefreshTimer_ = nullptr; // the port list, while disconnected

    QString openButtonStyle_;

    // The connection as the window knows it. portConnected_: the board has been
    // recognised; kept apart from the button's caption so that the button works
    // whatever catalogue renders the captions.
    bool portOpening_ = false;
    bool portConnected_ = false;
    bool portClosing_ = false;
    BoardFeatures boardFeatures_;
    QString boardDescription_; // "Grbl 1.1h (1.1h.20190825)", while connected
    // Quitting waits for the port to close; forced once that has taken too long.
    bool quitting_ = false;
    bool quitForced_ = false;
    // The state the controls show now.
    ControlState appliedState_ = ControlState::Disconnected;

    ControlParams controlParams_;
    // The file of the job asked for last, and the start dialog while it is open.
    QString jobPath_;
    StartDialog *startDialog_ = nullptr;
    bool promptedAggrPreload_ = false;
    // The diagnostics setting has been applied once in this run (the log file is
    // attached only then).
    bool diagnosticsApplied_ = false;
    QString lastOpenPort_;
    QString lastBaudRate_;
    QStringList networkPorts_; // the network ports opened lately, the latest first

    // The latest position, shown on the next tick; what else waits for it. Until
    // the board reports on this connection the displays show that none is known.
    Coord3D machineCoord_;
    Coord3D workCoord_;
    bool reportsMm_ = true; // the units of those positions
    bool coordinatesPending_ = false;
    bool positionLive_ = false;
    int pendingProgress_ = -1;
};
