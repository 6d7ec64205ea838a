/*
 * Pins down what a worker object exposes and how it starts out. The signal and slot signatures are
 * read from the static meta-object of GCode, so that half needs no instance, port or event loop.
 * The other half builds a fresh GCodeProbe per test and reads its members directly, which keeps
 * one test's raised flags out of the next. Adding, removing, reordering or retyping a signal or
 * slot means changing the lists here in the same step.
 */
#include "support/gcodeprobe.h"

#include <QMetaMethod>
#include <QTest>

// The worker's published interface: the window and the dialogs connect to these
// exact signatures, in this order.
class TestGCodeSkeleton : public QObject
{
    Q_OBJECT

    static QStringList methods(QMetaMethod::MethodType type)
    {
        // Indexes from methodOffset() upwards belong to GCode itself, so inherited QObject members
        // such as destroyed() and deleteLater() stay out. They follow the order of declaration,
        // which is why the lists can test order as well as content.
        QStringList out;
        const QMetaObject &mo = GCode::staticMetaObject;
        for (int n = mo.methodOffset(); n < mo.methodCount(); ++n)
            if (mo.method(n).methodType() == type)
                out << QString::fromLatin1(mo.method(n).methodSignature());
        return out;
    }

private slots:
    void signalsInOrder()
    {
        // The whole list is compared at once, so a swap of two neighbours fails like a missing
        // entry. A default argument on a signal would also fail, because moc lists an extra,
        // shorter signature for it.
        QCOMPARE(methods(QMetaMethod::Signal),
                 QStringList({"addList(QString)",
                              "addListFull(QStringList)",
                              "addListOut(QString)",
                              "sendMsg(QString)",
                              "portIsClosed(bool)",
                              "portIsOpen(bool)",
                              "gcodeResult(int,QString)",
                              "setProgress(int)",
                              "resetTimer(bool)",
                              "enableGrblDialogButton()",
                              "updateCoordinates(Coord3D,Coord3D)",
                              "setLastState(QString)",
                              "setUnitsWork(QString)",
                              "setUnitsMachine(QString)",
                              "setLivePoint(double,double,bool)",
                              "setVisCurrLine(int)",
                              "setDoneLine(int)",
                              "pauseTimer(bool)",
                              "boardFeaturesKnown(BoardFeatures)",
                              "alarmRaised(QString)",
                              "motionSettingsKnown(motion::Settings)",
                              "jobFinished(JobResult)",
                              "statusDetails(MachineStatus)",
                              "boardIdentified(QString)",
                              "settingsListed(QList<BoardSetting>)",
                              "settingWritten(int,QString,bool,QString)"}));
    }

    void slotsInOrder()
    {
        // Slots are filtered by method type, so a plain or Q_INVOKABLE method added to the class
        // leaves this list unchanged.
        QCOMPARE(methods(QMetaMethod::Slot), QStringList({"openPort(QString,QString)",
                                                          "closePort(bool)",
                                                          "sendGcode(QString)",
                                                          "sendGcodeAndGetResult(int,QString)",
                                                          "listSettings()",
                                                          "writeSetting(int,QString)",
                                                          "sendFile(QString)",
                                                          "gotoXYZC(QString)",
                                                          "axisAdj(char,float,bool,int)",
                                                          "setResponseWait(ControlParams)",
                                                          "grblSetHome()",
                                                          "sendGrblReset()",
                                                          "sendGrblUnlock()",
                                                          "goToHome()",
                                                          "zeroAxis(char)",
                                                          "setSpindle(bool)",
                                                          "runHoming()",
                                                          "sleepBoard()",
                                                          "checkFile(QString)",
                                                          "jogContinuous(char,int,double)"}));
    }

    void initialState()
    {
        GCodeProbe g;
        // One sum covers the three flags: with each at 0 or 1, a total of 0 means that none is
        // raised.
        QCOMPARE(g.abortFlag.get() + g.resetFlag.get() + g.shutdownFlag.get(), 0);
        QCOMPARE(g.numAxis, 3);
        QCOMPARE(g.errorCount, 0);
        // These values are read before any port is opened, so they come from construction and not
        // from a board's answers.
        QVERIFY(!g.newerGrbl && !g.sentSinceHome && !g.parserUnitsMismatch &&
                !g.reportUnitsMismatch);
        QCOMPARE(g.maxZ, 0.0);
        QVERIFY(g.preloadQueue.isEmpty() && g.errorList.isEmpty() && g.filteredCommands.isEmpty());
        QCOMPARE(g.controlParams.responseWaitTime, 100);
        QCOMPARE(g.preloadRoom, 126);
    }

    void flagSetters()
    {
        GCodeProbe g;
        // Abort is checked on its own first: reset must still read 0 here, which shows that the
        // one setter does not raise the other.
        g.raiseAbort();
        QCOMPARE(g.abortFlag.get(), 1);
        QCOMPARE(g.resetFlag.get(), 0);
        g.raiseReset();
        g.raiseShutdown();
        // Abort is left out of this sum, since it is still raised from above; reset and shutdown
        // at 1 each give the 2.
        QCOMPARE(g.resetFlag.get() + g.shutdownFlag.get(), 2);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestGCodeSkeleton)
#include "tst_gcodeskeleton.moc"
