#include "common/jobrecord.h"
#include "common/platformtime.h"
#include "link/seriallink.h"
#include "sim/executedmove.h"
#include "sim/simdevice.h"
#include "sim/simports.h"
#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using Outcome = JobResult::Outcome;

// A pocket cut in two passes; every line's text is its own, so that the motion
// record tells which file line each block came from.
const QStringList pocket{
    "G21 G90 G54", "G0 Z5 (clear)", "G0 X10 Y10", "M3 S1000",    "G1 Z-1 F200",   "G1 X20 F600",
    "G1 Y20",      "G1 X10",        "G1 Y10.5",   "G1 Z-2 F200", "G1 X20.5 F600", "G1 Y20.5",
    "G1 X10.5",    "G1 Y11",        "G0 Z5.5",    "M5",
};
// The work zero 100 mm along X and 50 along Y from the machine's, 20 mm down: the
// file's highest Z (5) is machine Z -15.
constexpr double safeMachineZ = -15;
constexpr double zRate = 100;

// A worker on a simulated board whose G54 is set and whose motion is recorded.
struct Rig
{
    Rig(const QString &version, bool preload, const QString &record = QString())
    {
        g.options().aggressivePreload = preload;
        g.options().zRateLimitAmount = zRate;
        if (version.isEmpty())
            return; // connected by the test
        board = simfixture::connect(g, QStringLiteral("sim:grbl-") + version);
        if (!board)
            return;
        g.keepJobRecord(record);
        g.sendCommand(QStringLiteral("G10 L2 P1 X-100 Y-50 Z-20"));
        g.pollUntilIdle(false);
        board->setMotionRecord(true);
    }

    JobResult result() const { return finished.last().at(0).value<JobResult>(); }
    JobResult runFrom(const QString &path, int line, bool resume)
    {
        RestartRequest request;
        request.startLine = line;
        request.resume = resume;
        g.sendFileFrom(path, request, {});
        return result();
    }
    std::array<double, 3> machine()
    {
        const sim::StatusSnapshot s = board->status();
        return {s.machine[0], s.machine[1], s.machine[2]};
    }

    GCodeProbe g;
    std::shared_ptr<sim::GrblBoard> board;
    QSignalSpy finished{&g, &GCode::jobFinished};
};

// For each file line that moved the machine, whether its blocks ran to their end
// (true) or were cut short; lines of the preamble (no file line) under 0.
QMap<int, QList<bool>> runsByLine(const QList<sim::ExecutedMove> &moves, const QStringList &file)
{
    QMap<int, QList<bool>> runs;
    for (const sim::ExecutedMove &m : moves)
        if (m.source.kind != sim::MoveSource::Kind::Dwell)
            runs[int(file.indexOf(QString::fromLatin1(m.source.line))) + 1] << m.finished;
    return runs;
}

// The file's lines that move the machine: all but the modes and the spindle's.
bool moving(int line)
{
    return line != 1 && line != 4 && line != 16;
}

bool ranWhole(const QList<bool> &blocks)
{
    return !blocks.isEmpty() && !blocks.contains(false);
}

} // namespace

// A job started from one of its lines, and a job resumed after it was stopped,
// judged by what the simulated machine executed: the lines before the start never
// run, every line from it runs once, the approach keeps above the safe height and
// goes down no faster than the Z rate, and the machine ends where a whole run ends.
class TestRestart : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

    static void addBoardsAndModes()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        for (const char *version : {"0.8c", "0.9j", "1.1h"})
            for (const bool preload : {false, true})
                QTest::addRow("%s, %s", version, preload ? "preload" : "wait-for-ok")
                    << QString(version) << preload;
    }

    // Where the whole file leaves the machine on this board.
    std::array<double, 3> endOfWholeRun(const QString &version)
    {
        Rig whole(version, false);
        whole.g.sendFile(path);
        return whole.machine();
    }

    // The preamble's blocks keep above the safe height while they cross, and go
    // down no faster than the Z rate.
    static void checkApproach(const QList<sim::ExecutedMove> &moves, const QStringList &file)
    {
        for (const sim::ExecutedMove &m : moves) {
            if (file.contains(QString::fromLatin1(m.source.line)) ||
                m.source.kind == sim::MoveSource::Kind::Dwell)
                continue;
            const QByteArray what = m.source.line;
            if (std::abs(m.from[0] - m.to[0]) > 1e-9 || std::abs(m.from[1] - m.to[1]) > 1e-9)
                QVERIFY2(m.tipZFrom() >= safeMachineZ - 1e-6 && m.tipZTo() >= safeMachineZ - 1e-6,
                         what.constData());
            if (m.to[2] < m.from[2] - 1e-9 && m.source.kind == sim::MoveSource::Kind::Feed)
                QVERIFY2(m.rateMmPerMin <= zRate + 1e-9, what.constData());
            if (m.to[2] < m.from[2] - 1e-9 && m.source.kind == sim::MoveSource::Kind::Rapid)
                QVERIFY2(m.tipZTo() >= safeMachineZ - 1e-6, what.constData());
        }
    }

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
        path = jobfile::write(dir.filePath("pocket.nc"), pocket);
    }

    void startFromALine_data() { addBoardsAndModes(); }
    void startFromALine()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        const std::array<double, 3> end = endOfWholeRun(version);
        Rig r(version, preload);
        QVERIFY(r.board);
        // The tool low over the work, below the safe height, where an approach that
        // crossed without going up first would drag it through the part.
        r.g.sendCommand(QStringLiteral("G53 G0 X-95 Y-45 Z-19"));
        r.g.pollUntilIdle(false);
        r.board->setMotionRecord(false);
        r.board->setMotionRecord(true);

        const JobResult result = r.runFrom(path, 7, false);

        QCOMPARE(result.outcome, Outcome::Completed);
        QVERIFY(result.succeeded());
        QCOMPARE(result.firstLine, 7);
        QCOMPARE(result.lastLineSent, 16);
        QCOMPARE(result.linesSent, 10);
        const QList<sim::ExecutedMove> moves = r.board->executedMoves();
        const QMap<int, QList<bool>> runs = runsByLine(moves, pocket);
        for (int line = 1; line <= pocket.size(); ++line) {
            if (line < 7 || !moving(line))
                QVERIFY2(!runs.contains(line), qPrintable(QString::number(line)));
            else
                QVERIFY2(runs.value(line) == QList<bool>{true}, qPrintable(QString::number(line)));
        }
        QVERIFY(runs.contains(0)); // the approach
        checkApproach(moves, pocket);
        // The spindle had its time to start before the tool went down.
        const auto dwell = std::find_if(moves.begin(), moves.end(), [](const sim::ExecutedMove &m) {
            return m.source.kind == sim::MoveSource::Kind::Dwell;
        });
        QVERIFY(dwell != moves.end());
        QCOMPARE(dwell->dwellMs, 3000.0);
        QCOMPARE(r.machine(), end);
    }

    // Interrupted with the tool past line 7 (stopped, or reset at once while it
    // moves, which loses the position and wants an unlock) or at line 10 (whose
    // plunge lies beyond a Z travel set short: the board's soft-limit alarm, which
    // keeps the position), the job offers the first line the machine had not
    // finished; resumed from there (the travel mended), every line of the file has
    // run once over the two runs, the one cut short again whole.
    void resumeAfterInterruption_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        QTest::addColumn<QString>("cause");
        for (const char *version : {"0.8c", "0.9j", "1.1h"})
            for (const bool preload : {false, true})
                for (const char *cause : {"stop", "soft reset", "soft limit"})
                    if (qstrcmp(cause, "soft limit") || qstrcmp(version, "0.8c"))
                        QTest::addRow("%s, %s, %s", version, preload ? "preload" : "wait-for-ok",
                                      cause)
                            << QString(version) << preload << QString(cause);
    }
    void resumeAfterInterruption()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        QFETCH(QString, cause);
        const bool reset = cause == "soft reset", alarm = cause == "soft limit";
        const std::array<double, 3> end = endOfWholeRun(version);
        Rig r(version, preload,
              dir.filePath(QStringLiteral("record-%1-%2-%3.json")
                               .arg(version)
                               .arg(preload)
                               .arg(QString(cause).replace(' ', '-'))));
        QVERIFY(r.board);
        if (alarm) {
            // Homed, with the Z travel ending between line 5's depth (machine Z -21)
            // and line 10's (-22). The alarm's reset drops the lines the board
            // held: a machine at rest in alarm has not finished them.
            for (const char *s : {"$22=1", "$20=1", "$X", "$H", "$132=21.5"})
                QVERIFY(r.g.sendCommand(s));
            r.g.pollUntilIdle(false);
        }
        const QMetaObject::Connection stop =
            QObject::connect(&r.g, &GCode::setDoneLine, &r.g, [&](int done) {
                if (alarm || done < 7 || r.g.stopPending())
                    return;
                r.g.raiseAbort();
                if (reset)
                    r.g.raiseSoftReset();
            });
        r.g.sendFile(path);
        const JobResult stopped = r.result();
        QCOMPARE(stopped.outcome, alarm ? Outcome::Alarm : Outcome::Stopped);
        QCOMPARE(stopped.positionLost, reset);
        if (reset || alarm)
            r.g.sendGrblUnlock();
        if (alarm) {
            QVERIFY(r.g.sendCommand("$132=50"));
            r.g.pollUntilIdle(false);
        }
        const int resume = stopped.resumeLine();
        QVERIFY2(resume >= (alarm ? 4 : 8) && resume <= (alarm ? 10 : 15),
                 qPrintable(QString::number(resume)));
        const QMap<int, QList<bool>> first = runsByLine(r.board->executedMoves(), pocket);
        r.board->setMotionRecord(false);
        r.board->setMotionRecord(true);
        QObject::disconnect(stop);

        const JobResult resumed = r.runFrom(path, resume, true);

        QCOMPARE(resumed.outcome, Outcome::Completed);
        const QList<sim::ExecutedMove> moves = r.board->executedMoves();
        const QMap<int, QList<bool>> second = runsByLine(moves, pocket);
        for (int line = 1; line <= pocket.size(); ++line) {
            const QList<bool> before = first.value(line), after = second.value(line);
            const QString which = QStringLiteral("line %1: %2 then %3")
                                      .arg(line)
                                      .arg(before.size())
                                      .arg(after.size());
            if (!moving(line))
                QVERIFY2(before.isEmpty() && after.isEmpty(), qPrintable(which));
            else if (line < resume)
                QVERIFY2(after.isEmpty() && ranWhole(before), qPrintable(which));
            else
                QVERIFY2(!ranWhole(before) && ranWhole(after) && after.size() == 1,
                         qPrintable(which));
        }
        checkApproach(moves, pocket);
        QCOMPARE(r.machine(), end);
    }

    // The link to the board is lost under the job (a cable pulled) while the board
    // runs on with the lines it holds. Connected again once it has come to rest,
    // the resume starts after the last line it ran, found from where it stopped:
    // every line has run once over the two runs. A board that restarts as its
    // port opens has lost where it stopped: the resume stays at the first line
    // not known to have finished.
    void resumeAfterALostLink_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<bool>("restartsOnOpen");
        QTest::newRow("wait-for-ok") << false << false;
        QTest::newRow("preload") << true << false;
        QTest::newRow("restarts on opening") << true << true;
    }
    void resumeAfterALostLink()
    {
        QFETCH(bool, preload);
        QFETCH(bool, restartsOnOpen);
        const std::array<double, 3> end = endOfWholeRun("1.1h");
        // One board behind the port whenever it opens, as a board on a cable is.
        sim::GrblBoard::Options options;
        options.version = QStringLiteral("1.1h");
        options.noResetOnOpen = !restartsOnOpen;
        const std::shared_ptr<sim::GrblBoard> kept = sim::GrblBoard::create(options);
        kept->setTap(true);
        SerialLink::setDeviceFactory(
            [kept](const QString &name, qint32 baud) -> std::unique_ptr<SerialDevice> {
                if (name == QLatin1String("sim:kept")) {
                    sim::GrblBoard::setLastOpened(kept);
                    return std::make_unique<sim::SimDevice>(kept, baud);
                }
                return sim::openSimulatedDevice(name, baud);
            });
        Rig r(QString(), preload);
        r.board = kept;
        r.g.keepJobRecord(dir.filePath(QStringLiteral("record-lost-%1.json").arg(preload)));
        QVERIFY(simfixture::connect(r.g, QStringLiteral("sim:kept")));
        r.g.sendCommand(QStringLiteral("G10 L2 P1 X-100 Y-50 Z-20"));
        r.g.pollUntilIdle(false);
        kept->setMotionRecord(true);
        kept->setDropLinkRule([](int, const QByteArray &line) { return line == "G1 Y20"; },
                              sim::GrblBoard::LinkDrop::Close);

        r.g.sendFile(path);
        const JobResult lost = r.result();
        QCOMPARE(lost.outcome, Outcome::Lost);
        QVERIFY(lost.positionLost);
        platform::sleepMs(60000); // the board runs out what it holds
        const QMap<int, QList<bool>> first = runsByLine(kept->executedMoves(), pocket);
        kept->setMotionRecord(false);
        kept->setMotionRecord(true);
        kept->setDropLinkRule(nullptr, sim::GrblBoard::LinkDrop::Close);
        QVERIFY(simfixture::connect(r.g, QStringLiteral("sim:kept")));

        QSignalSpy planned(&r.g, &GCode::startPlanned);
        RestartRequest request;
        request.startLine = lost.resumeLine();
        request.resume = true;
        r.g.planStart(path, request);
        QCOMPARE(planned.count(), 1);
        const RestartPlan plan = planned.at(0).at(0).value<RestartPlan>();
        if (restartsOnOpen) {
            QCOMPARE(plan.startLine, lost.resumeLine());
            sim::installSimulatedPorts();
            return;
        }
        QVERIFY2(plan.ok(), qPrintable(plan.refusal));
        QVERIFY2(
            plan.startLine > lost.resumeLine(),
            qPrintable(QStringLiteral("%1 after %2").arg(plan.startLine).arg(lost.resumeLine())));
        request.startLine = plan.startLine;
        r.g.sendFileFrom(path, request, plan.preamble);
        QCOMPARE(r.result().outcome, Outcome::Completed);

        const QMap<int, QList<bool>> second = runsByLine(kept->executedMoves(), pocket);
        for (int line = 1; line <= pocket.size(); ++line) {
            const QList<bool> before = first.value(line), after = second.value(line);
            const QString which = QStringLiteral("line %1: %2 then %3 (from %4)")
                                      .arg(line)
                                      .arg(before.size())
                                      .arg(after.size())
                                      .arg(plan.startLine);
            if (!moving(line))
                continue;
            if (line < plan.startLine)
                QVERIFY2(after.isEmpty() && ranWhole(before), qPrintable(which));
            else
                QVERIFY2(!ranWhole(before) && ranWhole(after) && after.size() == 1,
                         qPrintable(which));
        }
        QCOMPARE(r.machine(), end);
        sim::installSimulatedPorts();
    }

    // The record on disk follows the job as it runs (what a crash would leave),
    // and says at the end that it ended, with the state it started in.
    void recordKeptAsTheJobRuns()
    {
        const QString record = dir.filePath("record.json");
        Rig r("1.1h", false, record);
        QVERIFY(r.board);
        std::optional<JobRecord> midway;
        QObject::connect(&r.g, &GCode::setDoneLine, &r.g, [&](int done) {
            if (done >= 12 && !midway)
                midway = JobRecord::load(record);
        });
        r.g.sendFile(path);
        QCOMPARE(r.result().outcome, Outcome::Completed);

        QVERIFY(midway);
        QCOMPARE(midway->state, JobRecord::State::Running);
        QVERIFY2(midway->lastLineFinished >= 5 && midway->lastLineFinished < 12,
                 qPrintable(QString::number(midway->lastLineFinished)));
        const std::optional<JobRecord> ended = JobRecord::load(record);
        QVERIFY(ended);
        QCOMPARE(ended->state, JobRecord::State::Ended);
        QCOMPARE(ended->lastLineFinished, 16);
        QCOMPARE(ended->fileLines, 16);
        QCOMPARE(ended->path, path);
        QCOMPARE(ended->checkFile(), JobRecord::FileCheck::Same);
        QVERIFY((ended->start.workPosition == gcode::Point{100, 50, 20, 0}));
        QCOMPARE(ended->start.workPositionKnown, gcode::xyzAxes);
        QVERIFY((ended->start.workOffsets[0] == gcode::Point{-100, -50, -20, 0}));
        QCOMPARE(ended->start.workOffsetsKnown[0], gcode::xyzAxes);
    }
};

QTEST_GUILESS_MAIN(TestRestart)
#include "tst_restart.moc"
