#pragma once

#include "common/atomicflag.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/queuedcommand.h"
#include "common/stopwatch.h"
#include "link/grblprotocol.h"
#include "link/seriallink.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimerEvent;

// The controller worker: owns the serial link and performs every exchange with
// the Grbl board on a thread of its own. The window reaches it only through
// queued signals and the three request flags, which the worker's wait loops read.
//
// Its source is split by concern: gcode.cpp (state, slots, timer), connection.cpp,
// exchange.cpp, status.cpp, unitsettings.cpp, manualmotion.cpp,
// linepreparation.cpp and filestreaming.cpp.
class GCode : public QObject
{
    Q_OBJECT

public:
    explicit GCode(QObject *parent = nullptr);
    ~GCode() override;

    // Called directly from the window thread; each is one atomic exchange.
    void raiseAbort() { abortFlag.set(1); }
    void raiseReset() { resetFlag.set(1); }
    void raiseShutdown() { shutdownFlag.set(1); }

signals:
    void addList(QString line);
    void addListFull(QStringList list);
    void addListOut(QString line);
    void sendMsg(QString msg);
    void stopSending();
    void portIsClosed(bool reopen);
    void portIsOpen(bool sendCode);
    void setCommandText(QString value);
    void adjustedAxis();
    void gcodeResult(int id, QString result);
    void setProgress(int);
    void resetTimer(bool timeIt);
    void enableGrblDialogButton();
    void updateCoordinates(Coord3D machineCoord, Coord3D workCoord);
    void setLastState(QString state);
    void setUnitsWork(QString value);
    void setUnitsMachine(QString value);
    void setLivePoint(double x, double y, bool isMM);
    void setVisCurrLine(int currLine);

public slots:
    void openPort(QString commPortStr, QString baudRate);
    void closePort(bool reopen);
    void sendGcode(QString line);
    void sendGcodeAndGetResult(int id, QString line);
    void sendFile(QString path);
    void gotoXYZC(QString line);
    void axisAdj(char axis, float coord, bool inv, int sliderZCount);
    void setResponseWait(ControlParams controlParams);
    void grblSetHome();
    void sendGrblReset();
    void sendGrblUnlock();
    void goToHome();
    void zeroAxis(char axis);
    void setSpindle(bool on);

protected:
    // Picks up whatever the board sends while no command runs (status.cpp).
    void timerEvent(QTimerEvent *event) override;

    // Connection and identification (connection.cpp).
    void checkPresence(); // sendGcode with an empty line
    bool awaitBanner(QString &result, int waitCount, bool closeOnFailure);
    bool checkGrblVersion(const QString &text);
    void announceUnits(bool mm);
    // The device vanished under the open port (unplugged): reported once, the link
    // closed, a running job stopped and the window told. True while that loss
    // stands, until the next open or close; the exchanges then fail quietly.
    bool noticeLostPort();
    // One read from the port, as both waits do it: a piece of received text (a line
    // with its line end, or a part of one longer than a read), nothing yet, a read
    // that failed, or a lost port (already reported by noticeLostPort).
    enum class PortRead { Received, Nothing, Failed, Lost };
    PortRead readFromPort(QString &received);
    // The received text without its first line end.
    QString withoutLineEnd(const QString &received) const;

    // Command exchange (exchange.cpp).
    bool transmitCommand(const QString &command, bool recordResponseOnFail, int waitCount,
                         bool preload, int lineNumber);
    bool exchangeCommand(const QString &command, QString &result, bool recordResponseOnFail,
                         int waitCount, bool preload, int lineNumber);
    bool awaitReply(QString &result, int waitCount, bool statusRequest, bool unitsQuery,
                    bool preload);
    void emitLines(const QStringList &lines);
    // One failure shown once: error log, traffic list and status text.
    void reportFailure(const QString &message);
    // Clears the operator's reset request, remembering in resetRequested that one came.
    void takeResetRequest();
    // An unanswered exchange: logged, and shown unless a flag explains it.
    bool failedWait(bool recordResponseOnFail);
    // Received text cut into lines at the board's line ending.
    QStringList splitReceived(const QString &text) const;

    // Status reports (status.cpp).
    void decodeStatusReport(const QString &line, bool throttled);
    void pollUntilIdle(bool checkUnits);

    // Board settings and units (unitsettings.cpp).
    void setReportInches(bool withModal);
    void setReportMm(bool withModal);
    void sendUnitsModal();
    void checkAndFixUnits();
    void scanSettingsReply(const QString &result);
    void scanParserState(const QString &line);

    // Manual motion (manualmotion.cpp).
    // The lines of one jog: the move, then the line that puts the parser back as a
    // typed command expects it (empty when the move leaves nothing to undo).
    struct JogLines
    {
        QString move;
        QString restore;
    };
    JogLines jogLines(char axis, double distance, double rate) const;
    bool runJog(const JogLines &lines);

    // Line preparation (linepreparation.cpp).
    static void truncateAtChar(QString &line, QChar c);
    QString filterLineCommands(const QString &line);
    QString reduceLinePrecision(const QString &line);
    QStringList limitZRate(const QString &line, QString &message, bool &xyRatePending);
    // The whole preparation of one job-file line: the lines to send in its place, in
    // order (none when nothing is left to send), and the Z-rate report, if any.
    QStringList prepareFileLine(const QString &fileLine, QString &zRateMessage,
                                bool &xyRatePending);

    // Worker state; everything but the three flags is touched on the worker thread only.
    SerialLink port;
    AtomicFlag abortFlag;    // stop the running job
    AtomicFlag resetFlag;    // interrupt every wait
    AtomicFlag shutdownFlag; // the application is closing
    ControlParams controlParams;
    int errorCount = 0;
    bool newerGrbl = false; // the board uses "$$", reports its state, newer status format
    grbl::Generation generation = grbl::Generation::Early; // from the last banner
    QString lastState;
    bool parserUnitsMismatch = false;
    bool reportUnitsMismatch = false;
    Coord3D machineCoord;
    Coord3D workCoord;
    Coord3D prevMachineCoord;
    Coord3D prevWorkCoord;
    double maxZ = 0;
    QList<QueuedCommand> preloadQueue;
    Stopwatch statusThrottleClock;
    bool sentSinceHome = false;
    int lastSliderZCount = 0;
    QStringList errorList;
    QStringList filteredCommands;
    int numAxis = 3;
    bool portGone = false; // the open port's device vanished; cleared by open and close
    // An exchange found the operator's reset (or close) request raised; a job clears
    // it at its start, so that a reset during the job reaches the board without
    // waiting for the machine to run out its buffer first.
    bool resetRequested = false;
};
