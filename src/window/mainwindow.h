#pragma once

#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/positem.h"
#include "common/stopwatch.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <initializer_list>

class GCode;
class QCloseEvent;
class QSettings;
class QThread;
class QTimer;
class Timer;

namespace Ui {
class MainWindow;
}

// The operator's one window. Turns operator actions into queued requests to the
// worker, shows what the worker reports, and keeps every control enabled or
// disabled to match the connection and the running job. Owns the worker and the
// run-time clock and the threads they run on.
//
// Split by concern: mainwindow.cpp (start-up, wiring, shutdown, port and job
// controls, traffic list, displays), jogpanel.cpp (step buttons and Z slider) and
// settingsstore.cpp (reading and writing the settings store).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

signals:
    void openPort(QString port, QString baudRate);
    void closePort(bool reopen);
    void shutdown();
    void sendGcode(QString line, bool recordResponseOnFail = false, int waitCount = 2);
    void sendFile(QString path);
    void gotoXYZC(QString line);
    void axisAdj(char axis, float coord, bool inv, bool absoluteAfterAxisAdj, int sliderZCount);
    void setResponseWait(ControlParams controlParams);
    void setProgress(int percent);
    void setRuntime(QString runtime);
    void sendSetHome();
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
    // File job.
    void openFile();
    void begin();
    void stop();
    void stopSending();
    // Board commands.
    void setHome();
    void goHomeSafe();
    void grblReset();
    void grblUnlock();
    void gotoXYZC();
    void toggleSpindle();
    // Dialogs.
    void setGRBL();
    void getOptions();
    void showAbout();
    void setSettings(); // settingsstore.cpp
    // Traffic list and displays.
    void receiveList(QString msg);
    void receiveListOut(QString msg);
    void receiveListFull(QStringList list);
    void receiveMsg(QString msg);
    void doScroll();
    void statusSliderPressed();
    void statusSliderReleased();
    void updateCoordinates(Coord3D machineCoord, Coord3D workCoord);

    // Jog panel (jogpanel.cpp).
    void incX();
    void decX();
    void incY();
    void decY();
    void incZ();
    void decZ();
    void incC();
    void decC();
    void adjustedAxis();
    void toggleRestoreAbsolute();
    void zJogSliderDisplay(int pos);
    void zJogSliderPressed();
    void zJogSliderReleased();

protected:
    void closeEvent(QCloseEvent *event) override;

    void makeConnections();
    void fillPortLists();
    void showFastSendingNotice();
    void toggleOpenClose(bool reopen);
    void resetProgress();
    void loadToolpath(const QString &fileName);
    // The C-axis controls: enabled with the four-axis option (the two displays,
    // the two buttons and their label), shown with it (the same and the row label).
    void enableCAxisControls(bool enable);
    void showCAxisControls(bool show);
    static void setEnabledAll(std::initializer_list<QWidget *> widgets, bool enable);
    // Appends cleaned lines to the traffic list; false when none survived.
    bool appendTraffic(const QStringList &lines, const QString &prefix);

    // Jog panel.
    void stepAxis(char axis, float sign, bool inv, bool zMove);
    void disableForManualCommand();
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
    QTimer *scrollTimer = nullptr;

    QString openButtonText;
    QString closeButtonText;
    QString openButtonStyle;
    // The port button offers to close: a board is connected. Kept apart from the
    // caption so that the button works whatever catalogue renders the captions.
    bool portConnected = false;
    // A typed command went out during the event now being handled. An editable
    // combo box hands one Return key to its line edit twice, so the field reports
    // the end of editing twice for one key press.
    bool commandJustSent = false;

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

    Coord3D machineCoord;
    Coord3D workCoord;

    bool invX = false;
    bool invY = false;
    bool invZ = false;
    bool invC = false;
    bool absoluteAfterAxisAdj = false;
    int sliderZCount = 0;
    bool zSliderHeld = false;
    double zSliderBase = 0.0;

    Stopwatch scrollTime;
    bool scrollRequireMove = true;
    bool scrollPressed = false;
};
