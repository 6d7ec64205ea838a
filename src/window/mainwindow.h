#pragma once

#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/positem.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class GCode;
class QCloseEvent;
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
// Split by concern: mainwindow.cpp (start-up, wiring, shutdown, port and job
// controls, dialogs), controlstates.cpp (the requests in flight and the table of
// control states), commandfield.cpp (typed commands and their history),
// trafficlist.cpp (the traffic list and the displays, refreshed on one tick),
// jogpanel.cpp (step buttons, zero buttons and the Z slider) and settingsstore.cpp
// (reading and writing the settings store).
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
    void gotoXYZC(QString line);
    void axisAdj(char axis, float coord, bool inv, int sliderZCount);
    void setResponseWait(ControlParams controlParams);
    void setProgress(int percent);
    void setRuntime(QString runtime);
    void sendSetHome();
    void sendZeroAxis(char axis);
    void sendSpindle(bool on);
    void sendGrblReset();
    void sendGrblUnlock();
    void goToHome();
    void setItems(QList<PosItem>);

public slots:
    // Port and board (mainwindow.cpp).
    void openPort();
    void portIsOpen(bool sendCode);
    void portIsClosed(bool reopen);
    void enableGrblDialogButton();
    void refreshPorts();
    // File job.
    void openFile();
    void begin();
    void stop();
    // The worker has ended the job (its result is announced by the worker).
    void jobEnded();
    // Board commands.
    void setHome();
    void goHomeSafe();
    void grblReset();
    void grblUnlock();
    void toggleSpindle();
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
    void statusSliderPressed();
    void statusSliderReleased();
    void updateCoordinates(Coord3D machineCoord, Coord3D workCoord);
    void showProgress(int percent);
    void showLivePoint(double x, double y, bool isMM);
    void showMachineState(QString state);
    // One tick of the displays: what arrived since the last one is shown at once.
    void refreshDisplays();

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
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    // Queues cleaned lines for the traffic list; false when none survived.
    bool appendTraffic(const QStringList &lines, const QString &prefix);
    void scheduleRefresh();
    void flushTraffic();
    void showPosition(QLCDNumber *lcd, double value) const;
    int positionDecimals() const;

    // Jog panel.
    void stepAxis(char axis, float sign, bool inv, bool zMove);
    float zSliderOffset(int pos) const; // slider offset in the manual-command units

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

    // The connection as the window knows it. portConnected: the board has been
    // recognised; kept apart from the button's caption so that the button works
    // whatever catalogue renders the captions.
    bool portOpening = false;
    bool portConnected = false;
    bool portClosing = false;
    bool boardAlarm = false;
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

    bool scrollPressed = false;
};
