#pragma once

#include "common/boardfeatures.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/machinestatus.h"
#include "common/positem.h"
#include "motion/motiontime.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class GCode;
class JobEstimate;
class QCloseEvent;
class QKeyEvent;
class QLCDNumber;
class QSettings;
class QThread;
class QTimer;
class Timer;

namespace Ui {
class MainWindow;
}

// The operator's one window. Turns operator actions into queued requests to the
// worker, shows what the worker reports, and keeps every control enabled or
// disabled to match the connection, the running job and the requests the worker
// has not finished. Owns the worker and the run-time clock and the threads they
// run on.
//
// Split by concern: mainwindow.cpp (start-up, wiring, shutdown and quitting, port
// and job controls, dialogs), controlstates.cpp (the requests in flight and the
// table of control states), commandfield.cpp (typed commands and their history),
// trafficlist.cpp (the traffic list and the displays, refreshed on one tick),
// statedisplay.cpp (the machine's state, alarm, feed, speed and overrides, and
// the board's name), machinecontrol.cpp (hold, resume, overrides, homing and the
// check of a job), jogpanel.cpp (step buttons, zero buttons and the Z slider),
// heldjog.cpp (the machine keys and the jog that runs while a key or button is
// held), timeleft.cpp (the job's time estimate and the time left) and
// settingsstore.cpp (reading and writing the settings store).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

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

signals:
    void openPort(QString port, QString baudRate);
    void closePort(bool reopen);
    void shutdown();
    void sendGcode(QString line, bool recordResponseOnFail = false, int waitCount = 2);
    void sendFile(QString path);
    void sendManualCommand(QString line);
    void jogStep(char axis, float coord, bool inv, int sliderZCount);
    void setOptions(ControlParams controlParams);
    void setProgress(int percent);
    void setRuntime(QString runtime);
    void sendSetWorkZero();
    void sendZeroAxis(char axis);
    void sendSpindle(bool on);
    void sendGrblReset();
    void sendGrblUnlock();
    void goToWorkZero();
    void setItems(QList<PosItem>);
    void runHoming();
    void checkFile(QString path);
    void jogContinuous(char axis, int direction, double stepMm);

public slots:
    // Port and board (mainwindow.cpp).
    void openPort();
    void portIsOpen(bool sendCode);
    void portIsClosed(bool reopen);
    void takeBoardRecognised();
    void refreshPorts();
    // File job.
    void openFile();
    void begin();
    void stop();
    // The worker has ended the job (its result is announced by the worker).
    void jobEnded();
    // Board commands.
    void setWorkZero();
    void goToWorkZeroSafely();
    void grblReset();
    void grblUnlock();
    void toggleSpindle();
    // Machine controls (machinecontrol.cpp). Hold, resume and the overrides go to
    // the board at once, even while the worker is busy with a job or a wait.
    void hold();
    void resume();
    void homeMachine();
    void checkJob();
    // Typed commands (commandfield.cpp).
    void sendTypedCommand();
    // Dialogs.
    void setGRBL();
    void getOptions();
    void showAbout();
    void setSettings(); // settingsstore.cpp
    // Traffic list and displays (trafficlist.cpp).
    void receiveList(QString msg);
    void receiveListOut(QString msg);
    void receiveListFull(QStringList list);
    void receiveMsg(QString msg);
    void updateCoordinates(Coord3D machineCoord, Coord3D workCoord);
    void showProgress(int percent);
    void showLivePoint(double x, double y, bool isMM);
    // The machine as the board reports it (statedisplay.cpp).
    void showMachineState(QString state);
    void showStatusDetails(MachineStatus status);
    void showAlarm(QString reason);
    void takeBoardFeatures(BoardFeatures features);
    void showBoardIdentity(QString description);
    // One tick of the displays: what arrived since the last one is shown at once.
    void refreshDisplays();
    // The last line the machine has finished, for the time left (on the next tick).
    void takeDoneLine(int line);

    // Jog panel (jogpanel.cpp).
    void incX();
    void decX();
    void incY();
    void decY();
    void incZ();
    void decZ();
    void incC();
    void decC();
    void zeroAxis(char axis);
    void zJogSliderDisplay(int pos);
    void zJogSliderPressed();
    void zJogSliderReleased();

protected:
    // Quitting while the machine may move closes the port first, which holds and
    // resets a moving machine; during a job it asks first.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A window that loses the keyboard lets go of a held jog (heldjog.cpp).
    void changeEvent(QEvent *event) override;

    void makeConnections();
    void fillPortLists();
    // The serial ports the system offers now (the simulated boards are added to them).
    virtual QStringList systemPortNames() const;
    void showFastSendingNotice();
    void toggleOpenClose(bool reopen);
    void resetProgress();
    // Raises the stop for the job asked for, if there is one.
    void stopJob();
    void loadToolpath(const QString &fileName);
    // Whether the machine may be moving now, as far as the window knows.
    bool machineMayMove() const;
    bool confirmQuitDuringJob();
    void restoreBoardDisplays();
    void showCAxisControls(bool show);
    static void setEnabledAll(std::initializer_list<QWidget *> widgets, bool enable);

    // Requests to the worker (controlstates.cpp). Every request goes out through
    // requestWorker: the request, then a marker queued behind it on the worker's
    // thread, whose return says the worker has finished it (queued calls run there
    // in order). A job is running from its request until its marker returns.
    void requestWorker(const std::function<void()> &request, bool job = false);
    // Runs then on the window thread once the worker has handled everything queued
    // to it so far.
    void afterWorker(std::function<void()> then);
    bool workerIdle() const { return outstandingRequests == 0; }
    ControlState controlState() const;
    bool commandSendAllowed() const;
    // Enables every control as the current state's row of the table says.
    void applyControlState();

    // Typed commands (commandfield.cpp).
    void setUpCommandField();
    // Shown when a command cannot go yet; cleared once it can.
    static QString busyNotice();
    void rememberCommand(const QString &command);
    void recallCommand(int step); // -1 older, +1 newer
    void fillCommandList();

    // Traffic list and displays (trafficlist.cpp).
    // Queues cleaned lines for the traffic list.
    void appendTraffic(const QStringList &lines, const QString &prefix);
    void scheduleRefresh();
    void flushTraffic();
    void showPosition(QLCDNumber *lcd, double value) const;
    int positionDecimals() const;

    // Jog panel.
    void stepAxis(char axis, float sign, bool inv, bool zMove);
    float zSliderOffset(int pos) const; // slider offset in the manual-command units

    // Held jogs and the machine keys (heldjog.cpp). A source is the key or the
    // button that holds the jog; one jog is held at a time.
    bool takesMachineKeys(QObject *watched) const;
    bool machineKey(QKeyEvent *event);
    bool continuousJogChosen() const;
    void startHeldJog(char axis, int direction, int source);
    void endHeldJog(int source);
    void sendHeldStep(int serial);
    double heldStepLength(char axis) const;
    bool axisInverted(char axis) const;
    void connectHeldJogButtons();

    // Machine controls (machinecontrol.cpp).
    void sendRealtime(char byte);
    void connectMachineControls();

    // The job's time (timeleft.cpp). The estimate of a loaded file is worked out on
    // a thread of its own; the job is timed from the worker's start to its end,
    // less the time it stood held.
    static QString durationText(double seconds, bool left);
    void estimateJob(const QString &fileName);
    void takeMotionSettings(const motion::Settings &settings);
    void finishEstimates(); // waits for the estimates still being worked out
    bool timingJob() const;
    void timeJob(bool running);
    void holdJobTime(bool held);
    void showTimeLeft(int doneLine);

    // Settings store.
    void readSettings();
    void writeSettings();
    void applyOptionSettings(QSettings &settings);

    Ui::MainWindow *ui = nullptr;
    GCode *gcode = nullptr;
    QThread *gcodeThread = nullptr;
    Timer *runtimeTimer = nullptr;
    QThread *runtimeTimerThread = nullptr;
    QTimer *refreshTimer = nullptr;     // the displays' tick, started when something waits
    QTimer *portRefreshTimer = nullptr; // the port list, while disconnected

    QString openButtonText;
    QString closeButtonText;
    QString openButtonStyle;
    QString stateLabelStyle;
    QString baseWindowTitle;

    // The connection as the window knows it. portConnected: the board has been
    // recognised; kept apart from the button's caption so that the button works
    // whatever catalogue renders the captions.
    bool portOpening = false;
    bool portConnected = false;
    bool portClosing = false;
    bool boardAlarm = false;
    QString alarmReason;  // the board's alarm line explained, while in alarm
    QString machineState; // the last state the board reported ("Run", "Hold:0")
    BoardFeatures boardFeatures;
    QString boardDescription; // "Grbl 1.1h (1.1h.20190825)", while connected
    // Quitting waits for the port to close; forced once that has taken too long.
    bool quitting = false;
    bool quitForced = false;
    // Requests whose markers have not come back; the running job's among them.
    int outstandingRequests = 0;
    bool jobActive = false;
    bool stopRequested = false;
    // The state the controls show now.
    ControlState appliedState = ControlState::Disconnected;

    ControlParams controlParams;
    bool promptedAggrPreload = false;
    // The diagnostics setting has been applied once in this run (the log file is
    // attached only then).
    bool diagnosticsApplied = false;

    QString lastOpenPort;
    QString lastBaudRate;
    QString directory;
    QString nameFilter;
    QByteArray fileOpenDialogState;
    QList<PosItem> toolpath;

    // Typed commands sent, oldest first, and the recall position in them (the
    // end: the text being typed, kept in commandDraft while recalling).
    QStringList commandHistory;
    int historyCursor = 0;
    QString commandDraft;

    Coord3D machineCoord;
    Coord3D workCoord;

    // What waits for the next tick of the displays.
    QStringList pendingTraffic;
    bool coordinatesPending = false;
    int pendingProgress = -1;
    bool livePointPending = false;
    double livePointX = 0;
    double livePointY = 0;
    bool livePointMm = true;

    bool invX = false;
    bool invY = false;
    bool invZ = false;
    bool invC = false;
    int sliderZCount = 0;
    bool zSliderHeld = false;
    double zSliderBase = 0.0;

    // The jog held now: its source (0: none), and a number of its own so that a
    // step answered after a release does not start the next press's steps.
    struct HeldJog
    {
        int source = 0;
        int serial = 0;
        char axis = 0;
        int direction = 0;
        bool cancellable = false; // a "$J=" jog that the release cancels (1.1)
    };
    HeldJog heldJog;
    int heldJogSerial = 0;

    // The loaded file's time estimate, and the file whose estimate is awaited.
    std::shared_ptr<const JobEstimate> jobEstimate;
    QString estimatedFile;
    // The connected board's motion limits from its listing; factory ones until then.
    motion::Settings boardMotion;
    int estimateSerial = 0;
    QList<QThread *> estimateThreads;
    // On the program's clock: the running job's start (-1: none), the time it
    // has stood held, and the start of a hold now (-1: none).
    std::int64_t jobStartMs = -1;
    std::int64_t jobHeldMs = 0;
    std::int64_t heldSinceMs = -1;
    bool checkingJob = false; // the job asked for is a check in check mode
    int pendingDoneLine = -1;
};
