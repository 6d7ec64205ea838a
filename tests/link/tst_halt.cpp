#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"

#include "common/platformtime.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

using Halt = JobResult::Halt;
using Outcome = JobResult::Outcome;

// A worker on a simulated board, with its traffic, what it sent and its jobs'
// results watched from the start.
struct Rig
{
    explicit Rig(const QString &version, bool preload = false)
    {
        g.options().aggressivePreload = preload;
        board = simfixture::connect(g, QStringLiteral("sim:grbl-") + version);
        QObject::connect(&g, &GCode::trafficLine, &g, [this](const QString &l) { lines << l; });
        QObject::connect(&g, &GCode::trafficLines, &g,
                         [this](const QStringList &more) { lines += more; });
    }

    // Fast and gently accelerating: at 1200 mm/min (20 mm/s) and 2 mm/s^2 a hold
    // takes 10 s and 100 mm, far more than a second. The worker reads the listing.
    void slowToStop()
    {
        const bool older = board && g.facts().generation == grbl::Generation::V08;
        const QStringList settings = older ? QStringList{"$5=3000", "$8=2"}
                                           : QStringList{"$110=3000", "$111=3000", "$112=3000",
                                                         "$120=2",    "$121=2",    "$122=2"};
        for (const QString &s : settings)
            g.sendCommand(s);
        g.pollUntilIdle(true);
    }

    // Every line of the traffic list, in order.
    QStringList shown() const { return lines; }
    int resetsSent() const { return int(board->receivedBytes().count('\x18')); }
    JobResult result() const { return finished.last().at(0).value<JobResult>(); }
    bool alarmShown() const
    {
        const QStringList lines = shown();
        return std::any_of(lines.begin(), lines.end(),
                           [](const QString &l) { return l.startsWith("ALARM"); });
    }

    GCodeProbe g;
    std::shared_ptr<sim::GrblBoard> board;
    QStringList lines;
    QSignalSpy finished{&g, &GCode::jobFinished};
};

const char *const haltedAtRest =
    "The board was halted: the feed was held until the machine came to rest, then the board "
    "was reset. The lines still in it were dropped; the machine position is kept.";

} // namespace

// How the worker stops the machine: a feed hold, the wait until the board says it
// is at rest (as long as the deceleration takes), then a reset; for a Stop, a
// typed move, homing and every other way a job can end early; and what the
// summary says about it.
class TestHalt : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeJob(const QStringList &lines) { return jobfile::writeNew(dir.path(), lines); }

    static void addBoardsAndModes()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        for (const char *version : {"0.8c", "0.9j", "1.1h"})
            for (const bool preload : {false, true})
                QTest::addRow("%s, %s", version, preload ? "preload" : "wait-for-ok")
                    << QString(version) << preload;
    }

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    // Stop at full speed: the reset waits until the board reports the hold done,
    // so no alarm comes and the board reports after the reset the position it
    // reported before it. The same when the port is closed (a halt asked for with
    // the stop cuts a status request short: its late report proves no rest).
    void stopAtSpeedKeepsThePosition_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        QTest::addColumn<bool>("closing");
        for (const char *version : {"0.8c", "0.9j", "1.1h"})
            for (const bool preload : {false, true})
                for (const bool closing : {false, true})
                    QTest::addRow("%s, %s%s", version, preload ? "preload" : "wait-for-ok",
                                  closing ? ", closing" : "")
                        << QString(version) << preload << closing;
    }
    void stopAtSpeedKeepsThePosition()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        QFETCH(bool, closing);
        Rig r(version, preload);
        QVERIFY(r.board);
        r.slowToStop();
        double stopAskedAt = -1;
        bool armed = false;
        const auto stop = [&] {
            stopAskedAt = r.g.reported().machine.x;
            r.g.raiseAbort();
            if (closing)
                r.g.raiseHalt();
        };
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (stopAskedAt < 0 && !armed && m.x > 150) {
                armed = closing;
                if (!closing)
                    stop();
            }
        });
        // Closing: the request comes as the board takes the empty line of a status
        // request, its report not read yet.
        r.board->setErrorRule([&](int, const QByteArray &line) {
            if (armed && line.isEmpty()) {
                armed = false;
                stop();
            }
            return false;
        });
        Coord3D beforeReset;
        QObject::connect(&r.g, &GCode::trafficSent, &r.g, [&](const QString &sent) {
            if (sent == "(CTRL-X)")
                beforeReset = r.g.reported().machine;
        });

        r.g.sendFile(writeJob({"G1 X1000 F1200", "G1 X0 F1200"}));

        QVERIFY(stopAskedAt > 0);
        QCOMPARE(r.result().outcome, Outcome::Stopped);
        QCOMPARE(r.result().halt, Halt::AtRest);
        QVERIFY2(!r.alarmShown(), qPrintable(r.shown().join('|')));
        QCOMPARE(r.board->status().state, QByteArray("Idle"));
        QCOMPARE(r.resetsSent(), 1);
        // The hold took its 100 mm; the position after the reset is the one before.
        QVERIFY2(beforeReset.x - stopAskedAt > 90, qPrintable(QString::number(beforeReset.x)));
        QCOMPARE(r.g.reported().machine, beforeReset);
        QCOMPARE(float(r.board->status().machine[0]),
                 beforeReset.x); // as precise as the worker keeps it
        QVERIFY(r.shown().contains(haltedAtRest));
    }

    // Stop outside a job: a typed 470 mm move stops within its stopping distance,
    // with one reset after the hold and no alarm; requests given before the stop's
    // end are dropped.
    void stopDuringATypedMove_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("0.9j") << "0.9j";
        QTest::newRow("1.1h") << "1.1h";
    }
    void stopDuringATypedMove()
    {
        QFETCH(QString, version);
        Rig r(version);
        QVERIFY(r.board);
        r.slowToStop();
        double stopAskedAt = -1;
        int raised = 0;
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (stopAskedAt < 0 && m.x > 150) {
                stopAskedAt = m.x;
                raised = r.g.raiseHalt();
            }
        });
        const int from = int(r.board->linesRun().size());

        r.g.sendManualCommand("G1 X470 F1200");
        r.g.jogStep('X', 10, false, 0); // asked for before the stop ended: dropped
        r.g.endHalt(raised);

        QVERIFY(stopAskedAt > 0);
        const double restedAt = r.board->status().machine[0];
        // 20 mm/s at 2 mm/s^2: 100 mm, and a status poll's way before the hold.
        QVERIFY2(restedAt - stopAskedAt <= 100 + 5, qPrintable(QString::number(restedAt)));
        QVERIFY(!r.board->moving());
        QCOMPARE(r.board->status().state, QByteArray("Idle"));
        QCOMPARE(r.resetsSent(), 1);
        QVERIFY(!r.alarmShown());
        QVERIFY(r.shown().contains(haltedAtRest));
        QCOMPARE(simfixture::linesRunSince(*r.board, from), QStringList{"G1 X470 F1200"});
        // Taken again once the stop has ended.
        r.g.sendManualCommand("G0 X0");
        QCOMPARE(simfixture::linesRunSince(*r.board, from).last(), QString("G0 X0"));
    }

    // Stop during the other motions the operator asks for: a jog and going to the
    // work zero come to rest held, with no alarm; homing, which a hold does not
    // stop, is reset at once and wants homing again.
    void stopOtherMotion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("motion");
        for (const char *version : {"0.9j", "1.1h"})
            for (const char *motion : {"jog", "go to work zero", "homing"})
                QTest::addRow("%s, %s", version, motion) << QString(version) << QString(motion);
    }
    void stopOtherMotion()
    {
        QFETCH(QString, version);
        QFETCH(QString, motion);
        Rig r(version);
        QVERIFY(r.board);
        r.slowToStop();
        r.g.options().jogRate = 1200;
        if (motion == "go to work zero") { // the work zero 900 mm away
            r.g.sendManualCommand("G0 X900");
            r.g.setWorkZero();
            r.g.sendManualCommand("G0 X-900");
        }
        if (motion == "homing")
            QVERIFY(r.g.sendCommand("$22=1"));
        int raised = 0;
        const auto stopAt = [&](bool now) {
            if (now && raised == 0)
                raised = r.g.raiseHalt();
        };
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (motion == "jog")
                stopAt(m.x > 150);
            else if (motion == "go to work zero")
                stopAt(m.x > 150 && r.g.reported().state.startsWith("Run"));
        });
        QObject::connect(&r.g, &GCode::setLastState, &r.g,
                         [&](const QString &s) { stopAt(motion == "homing" && s == "Home"); });

        if (motion == "jog")
            r.g.jogStep('X', 470, false, 0);
        else if (motion == "go to work zero")
            r.g.goToWorkZero();
        else
            r.g.runHoming();
        r.g.endHalt(raised);

        QVERIFY(raised > 0);
        QVERIFY(!r.board->moving());
        QCOMPARE(r.resetsSent(), 1);
        if (motion == "homing") {
            QCOMPARE(r.board->status().state, QByteArray("Alarm"));
            QVERIFY(r.shown().contains("Homing was ended by a reset (a feed hold does not stop "
                                       "it): home the machine again before going on."));
            return;
        }
        QCOMPARE(r.board->status().state, QByteArray("Idle"));
        QVERIFY(!r.alarmShown());
        QVERIFY(r.shown().contains(haltedAtRest));
        QVERIFY(std::abs(r.board->status().work[0]) > 10); // short of the work zero
    }

    // Soft reset goes out at once as the real-time byte, not behind the move; the
    // board's alarm for a reset while moving is shown, and nothing says the
    // position was kept.
    void softResetGoesOutAtOnce()
    {
        Rig r("1.1h");
        QVERIFY(r.board);
        r.slowToStop();
        double resetAskedAt = -1, resetAt = -1;
        int raised = 0;
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (resetAskedAt < 0 && m.x > 150) {
                resetAskedAt = m.x;
                raised = r.g.raiseSoftReset();
            }
        });
        QObject::connect(&r.g, &GCode::trafficSent, &r.g, [&](const QString &sent) {
            if (sent == "(CTRL-X)")
                resetAt = r.board->status().machine[0];
        });

        r.g.sendManualCommand("G1 X470 F1200");
        r.g.endHalt(raised);

        QVERIFY(resetAt > 0);
        QVERIFY2(resetAt - resetAskedAt < 5, qPrintable(QString::number(resetAt)));
        QCOMPARE(r.resetsSent(), 1);
        QCOMPARE(r.board->status().state, QByteArray("Alarm"));
        QVERIFY(r.shown().contains("ALARM:3 \u2014 reset while in motion: the position may be "
                                   "lost, home the machine again"));
        QVERIFY(r.shown().contains("The board was halted, but the machine still moved when it was "
                                   "reset: its position may be lost. Home the machine (or set the "
                                   "work zero again) before going on."));
        QVERIFY(!r.shown().join('|').contains("position is kept"));
    }

    // A job whose first line is homing, stopped before its answer came: the board
    // is reset at once (a hold does not stop homing) and the line is named as sent.
    void stopWhileHomingIsTheFirstLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("Alarm");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("Alarm");
    }
    void stopWhileHomingIsTheFirstLine()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, state);
        Rig r(version);
        QVERIFY(r.board);
        QVERIFY(r.g.sendCommand("$22=1"));
        bool asked = false;
        QObject::connect(&r.g, &GCode::setLastState, &r.g, [&](const QString &s) {
            if (!asked && s == "Home") {
                asked = true;
                r.g.raiseAbort();
            }
        });
        const int from = int(r.board->linesRun().size());

        r.g.sendFile(writeJob({"$H", "G0 X5"}));

        QVERIFY(asked);
        QCOMPARE(r.resetsSent(), 1);
        QVERIFY(!r.board->moving());
        QCOMPARE(r.board->status().state, state);
        const QList<QByteArray> run = r.board->linesRun().mid(from);
        QVERIFY(run.contains("$H"));
        QVERIFY(!run.contains("G0 X5"));
        QCOMPARE(r.result().halt, Halt::WhileHoming);
        QVERIFY(
            r.shown().contains("Stopped after line 1 of 2; line 1 was sent but not confirmed."));
        QVERIFY(r.shown().contains("Homing was ended by a reset (a feed hold does not stop it): "
                                   "home the machine again before going on."));
    }

    // A job that ends early for any reason leaves the board still: the lines it
    // holds are dropped, and nothing moves once the job has ended.
    void everyEarlyEndLeavesTheBoardStill_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("outcome");
        for (const bool preload : {false, true}) {
            const char *mode = preload ? "preload" : "wait-for-ok";
            QTest::addRow("%s, the board falls silent", mode)
                << preload << "mute" << int(Outcome::Incomplete);
            QTest::addRow("%s, an answer lost", mode)
                << preload << "lost answer" << int(Outcome::Incomplete);
            QTest::addRow("%s, stopped", mode) << preload << "stop" << int(Outcome::Stopped);
        }
    }
    void everyEarlyEndLeavesTheBoardStill()
    {
        QFETCH(bool, preload);
        QFETCH(QString, fault);
        QFETCH(int, outcome);
        Rig r("1.1h", preload);
        QVERIFY(r.board);
        r.g.options().responseWaitTime = 1;
        r.board->setMotionRecord(true);
        QStringList lines; // 10 mm at 5 mm/s: 2 s each
        for (int n = 1; n <= 12; ++n)
            lines << QStringLiteral("G1 X%1 F300").arg(10 * n);
        if (fault == "lost answer") // the last line's answer
            r.board->setDropAnswerRule(
                [](int, const QByteArray &l) { return l == "G1 X120 F300"; });
        QObject::connect(&r.g, &GCode::setVisCurrLine, &r.g, [&](int line) {
            if (line == 4 && fault == "mute")
                r.board->setMute(true);
        });
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (m.x > 25 && fault == "stop" && !r.g.stopPending())
                r.g.raiseAbort();
        });
        double endedAt = -1;
        QObject::connect(&r.g, &GCode::jobFinished, &r.g,
                         [&] { endedAt = r.board->status().machine[0]; });

        r.g.sendFile(writeJob(lines));

        QCOMPARE(int(r.result().outcome), outcome);
        QVERIFY(r.result().halt != Halt::None);
        QVERIFY(!r.board->moving());
        platform::sleepMs(30000);
        QCOMPARE(r.board->status().machine[0], endedAt);
        const QList<sim::ExecutedMove> moves = r.board->executedMoves();
        // In preload the last line's lost answer shows at once, from the reply of
        // the check queued behind it: the machine may be halted on its first move.
        if (!preload || fault != "lost answer")
            QVERIFY(!moves.isEmpty());
        if (fault != "lost answer")
            QVERIFY2(moves.last().to[0] < 120, qPrintable(QString::number(moves.last().to[0])));
    }

    // An alarm during a job ends it at once: the job failed, the alarm named with
    // its explanation, and the lines the board then refused for its lock are not
    // the job's errors. The state shown is the board's, read after the halt.
    void alarmEndsTheJob_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("alarm");
        for (const bool preload : {false, true}) {
            const char *mode = preload ? "preload" : "wait-for-ok";
            QTest::addRow("1.1h soft limit, %s", mode)
                << "1.1h" << preload << "soft limit"
                << "ALARM:2 \u2014 soft limit: the target lies beyond the machine's travel, the "
                   "position is kept";
            QTest::addRow("0.9j soft limit, %s", mode) << "0.9j" << preload << "soft limit"
                                                       << "ALARM: Soft limit";
            QTest::addRow("1.1h probe failure, %s", mode)
                << "1.1h" << preload << "probe"
                << "ALARM:5 \u2014 probe fail: no contact within the programmed travel";
        }
    }
    void alarmEndsTheJob()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        QFETCH(QString, cause);
        QFETCH(QString, alarm);
        Rig r(version, preload);
        QVERIFY(r.board);
        QStringList lines;
        if (cause == "soft limit") {
            for (const char *s : {"$22=1", "$20=1", "$X", "$H"})
                QVERIFY(r.g.sendCommand(s));
            r.g.pollUntilIdle(false);
            lines << "G90 G1 X-20 F600"
                  << "G1 X-250";
        } else {
            lines << "G91 G38.2 Z-5 F100";
        }
        const QStringList after = jobfile::numberedMoves(12);
        lines += after;
        const int from = int(r.board->linesRun().size());

        r.g.sendFile(writeJob(lines));

        const JobResult res = r.result();
        QCOMPARE(res.outcome, Outcome::Alarm);
        QVERIFY2(res.alarm.startsWith(alarm), qPrintable(res.alarm));
        QVERIFY(!res.succeeded());
        QVERIFY2(res.errors.isEmpty(), qPrintable(res.errors.join('|')));
        QVERIFY(r.shown().contains("Job failed: the board raised an alarm: " + res.alarm));
        // Streaming stopped at once: in wait-for-ok nothing after the alarm went out;
        // in preload what was in the board went with the halt's reset.
        const QStringList run = simfixture::linesRunSince(*r.board, from);
        if (!preload)
            QCOMPARE(run, lines.mid(0, cause == "probe" ? 1 : 2));
        QVERIFY(run.size() < lines.size());
        QVERIFY(!r.board->moving());
        QCOMPARE(r.g.reported().state, QString("Alarm"));
        QCOMPARE(r.board->status().state, QByteArray("Alarm"));
    }

    // Wait-for-ok: a line written and not answered is sent, whatever ended the wait.
    // With line 4's answer lost and the job stopped, the summary names line 4 (a
    // relative move that ran: a resume from it would run it twice).
    void unansweredLineNamedAtAStop()
    {
        Rig r("0.9j");
        QVERIFY(r.board);
        r.board->setDropAnswerRule([](int, const QByteArray &l) { return l == "G91 G1 X1 F600"; });
        QObject::connect(&r.g, &GCode::setLastState, &r.g, [&](const QString &s) {
            if (s == "Idle" && r.g.job().result().lastLineTaken == 4)
                r.g.raiseAbort();
        });
        const QStringList lines = {"G90 G1 X1 F600", "G1 X2", "G1 X3",
                                   "G91 G1 X1 F600", "G1 X1", "G1 X1"};

        r.g.sendFile(writeJob(lines));

        QCOMPARE(r.board->status().machine[0], 4.0);
        const JobResult res = r.result();
        QCOMPARE(res.lastLineSent, 4);
        QVERIFY(
            r.shown().contains("Stopped after line 4 of 6; line 4 was sent but not confirmed."));
        // The tool rests at the end of line 4: the line has run, a resume starts after it.
        QCOMPARE(res.lastLineFinished, 4);
        QCOMPARE(res.resumeLine(), 5);
        QCOMPARE(res.firstInBoard, 0);
    }

    // Preload: the summary names the line the tool was on and the lines the reset
    // dropped; the board's motion record says the same.
    void linesDroppedByTheResetNamed()
    {
        Rig r("1.1h", true);
        QVERIFY(r.board);
        r.board->setMotionRecord(true);
        QStringList lines;
        for (int n = 1; n <= 100; ++n) // 2 mm at 10 mm/s: 0.2 s each
            lines << QStringLiteral("G1 X%1 F600").arg(2 * n);
        QObject::connect(&r.g, &GCode::setVisCurrLine, &r.g, [&](int line) {
            if (line == 40)
                r.g.raiseAbort();
        });

        r.g.sendFile(writeJob(lines));

        const JobResult res = r.result();
        const QList<sim::ExecutedMove> moves = r.board->executedMoves();
        int finished = 0;
        for (const sim::ExecutedMove &m : moves)
            if (m.finished)
                finished = std::max(finished, int(lines.indexOf(QString(m.source.line))) + 1);
        QCOMPARE(res.lastLineFinished, finished);
        QVERIFY(res.lastLineSent > finished + 5); // the board held lines beyond the tool
        QCOMPARE(res.firstInBoard, finished + 1);
        QCOMPARE(res.lastInBoard, res.lastLineSent);
        QCOMPARE(res.resumeLine(), finished + 1);
        QVERIFY(r.shown().contains(QStringLiteral("The tool was on line %1; lines %1-%2 were in "
                                                  "the board and did not run to their end.")
                                       .arg(finished + 1)
                                       .arg(res.lastLineSent)));
        QCOMPARE(moves.last().source.line, lines.at(finished).toLatin1());
    }

    // Preload: a line the board refused with an error while later lines were in it
    // never ran at all; the summary names it apart from the lines the reset dropped.
    void refusedLineNamedApartAtAStop()
    {
        Rig r("1.1h", true);
        QVERIFY(r.board);
        r.g.options().onError = ControlParams::OnError::Continue;
        QStringList lines;
        for (int n = 1; n <= 100; ++n)
            lines << QStringLiteral("G1 X%1 F600").arg(2 * n);
        r.board->setErrorRule(
            [&](int, const QByteArray &l) { return l == lines.at(44).toLatin1(); });
        QObject::connect(&r.g, &GCode::trafficLine, &r.g, [&](const QString &l) {
            if (l.startsWith("Line 45:"))
                r.g.raiseAbort();
        });

        r.g.sendFile(writeJob(lines));

        const JobResult res = r.result();
        QVERIFY2(res.firstInBoard < 45 && res.lastInBoard > 45,
                 qPrintable(QString("%1-%2").arg(res.firstInBoard).arg(res.lastInBoard)));
        QCOMPARE(res.refusedByBoard, QList<int>{45});
        const QString summary =
            QStringLiteral("The tool was on line %1; of lines %1-%2, those the board took did not "
                           "run to their end. The board refused line 45 with an error: it never "
                           "ran.")
                .arg(res.firstInBoard)
                .arg(res.lastInBoard);
        QVERIFY2(r.shown().contains(summary), qPrintable(r.shown().join('\n')));
    }

    // Closing the port during a job, as the window asks for it (the job's stop and
    // a halt at once, then the close): the job ends stopped with the board halted
    // once, at rest, whichever wait the request found.
    void closeDuringAJob_data() { addBoardsAndModes(); }
    void closeDuringAJob()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        Rig r(version, preload);
        QVERIFY(r.board);
        int raised = 0;
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (m.x > 0.5 && !r.g.stopPending()) {
                r.g.raiseAbort();
                raised = r.g.raiseHalt();
            }
        });

        r.g.sendFile(writeJob({"G21", "G1 X50 F10", "G1 X0", "G1 Y50", "G1 Y0"}));
        r.g.endHalt(raised);
        r.g.closePort(false);

        QCOMPARE(r.result().outcome, Outcome::Stopped);
        QCOMPARE(r.result().halt, Halt::AtRest);
        QCOMPARE(r.resetsSent(), 1);
        QVERIFY(!r.alarmShown());
        QCOMPARE(r.board->status().state, QByteArray("Idle"));
    }

    // A check moves nothing: stopping it sends no hold nor reset, and the board
    // leaves check mode once (a reset would have left it, and "$C" put it back).
    void stoppedCheckLeavesCheckMode_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("0.9j") << "0.9j";
        QTest::newRow("1.1h") << "1.1h";
    }
    void stoppedCheckLeavesCheckMode()
    {
        QFETCH(QString, version);
        Rig r(version);
        QVERIFY(r.board);
        QObject::connect(&r.g, &GCode::setVisCurrLine, &r.g, [&](int line) {
            if (line == 30)
                r.g.raiseAbort();
        });

        r.g.checkFile(writeJob(jobfile::numberedMoves(60)));

        QCOMPARE(r.result().outcome, Outcome::Stopped);
        QCOMPARE(r.result().halt, Halt::None);
        QVERIFY(!r.board->receivedBytes().contains('!'));
        QCOMPARE(r.board->status().state, QByteArray("Idle"));
    }

    // After the reset the wait ends on the banner, not on the "ok" the reset gives
    // the line it aborted: a soft reset with a full planner (1.1 then hears nothing
    // until its banner) ends the job within a few seconds.
    void stopEndsPromptlyAfterTheReset_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("wait-for-ok") << false;
        QTest::newRow("preload") << true;
    }
    void stopEndsPromptlyAfterTheReset()
    {
        QFETCH(bool, preload);
        Rig r("1.1h", preload);
        QVERIFY(r.board);
        QStringList lines; // 20 lines of 2 s: the planner full, a line waiting for room
        for (int n = 1; n <= 20; ++n)
            lines << QStringLiteral("G1 X%1 F300").arg(10 * n);
        std::int64_t resetAt = -1, endedAt = -1;
        QObject::connect(&r.g, &GCode::updateCoordinates, &r.g, [&](const Coord3D &m) {
            if (resetAt < 0 && m.x > 5) {
                resetAt = platform::nowMs();
                r.g.raiseAbort();
                r.g.raiseSoftReset();
            }
        });
        QObject::connect(&r.g, &GCode::jobFinished, &r.g, [&] { endedAt = platform::nowMs(); });

        r.g.sendFile(writeJob(lines));

        QVERIFY(resetAt > 0);
        QVERIFY2(endedAt - resetAt < 3000, qPrintable(QString::number(endedAt - resetAt)));
        QCOMPARE(r.result().halt, Halt::WhileMoving); // the board's alarm says so
        QCOMPARE(r.resetsSent(), 1);
        QCOMPARE(r.g.reported().state, QString("Alarm"));
    }
};

QTEST_GUILESS_MAIN(TestHalt)
#include "tst_halt.moc"
