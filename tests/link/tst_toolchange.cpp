#include "common/platformtime.h"
#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/spyargs.h"

#include "sim/executedmove.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Tool changes in a job, streamed to the simulated boards (which refuse M6 as
// every Grbl does) on the virtual clock: the job pauses with the machine at rest,
// its spindle and coolant off and at the tool-change position, and goes on from
// the next line after Resume with the spindle and coolant as the file had them.
class TestToolChange : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QStringList job()
    {
        return {"G21 G90",         "M3 S12000", "M8",     "G0 Z5", "G1 X10 F500",
                "(6 mm end mill)", "T2 M6",     "X20 Y5", "M5 M9"};
    }

    // What the board and the job looked like while it waited for the operator.
    struct AtPause
    {
        JobPause pause;
        sim::StatusSnapshot status;
        QStringList linesRun;
    };

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    void pausesAndGoesOn_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("preload");
        QTest::addColumn<bool>("toPoint");
        for (const char *board : {"sim:grbl-0.9j", "sim:grbl-1.1h"})
            for (const bool preload : {false, true})
                for (const bool toPoint : {false, true})
                    QTest::addRow("%s, %s, %s", board, preload ? "preload" : "wait-for-ok",
                                  toPoint ? "to a point" : "where it is")
                        << QString(board) << preload << toPoint;
    }

    void pausesAndGoesOn()
    {
        QFETCH(QString, port);
        QFETCH(bool, preload);
        QFETCH(bool, toPoint);
        GCodeProbe g;
        g.options().aggressivePreload = preload;
        if (toPoint) {
            g.options().toolChangeAt = ControlParams::ToolChangeAt::Point;
            g.options().toolChangePoint[0] = 15;
            g.options().toolChangePoint[1] = 25;
            g.options().toolChangePoint[2] = 10;
        }
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        board->setMotionRecord(true);
        const int linesBefore = int(board->linesRun().size());
        QList<AtPause> pauses;
        QObject::connect(&g, &GCode::jobPaused, &g, [&](const JobPause &pause) {
            pauses << AtPause{pause, board->status(),
                              simfixture::linesRunSince(*board, linesBefore)};
            g.resumeJob();
        });
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(jobfile::writeNew(dir.path(), job()));

        QCOMPARE(pauses.size(), 1);
        const AtPause &at = pauses.first();
        QCOMPARE(at.pause.reason, JobPause::Reason::ToolChange);
        QCOMPARE(at.pause.lineNumber, 7);
        QCOMPARE(at.pause.tool, 2);
        QCOMPARE(at.pause.toolName, QStringLiteral("6 mm end mill"));
        // At rest, the spindle and coolant off, where the options put it.
        QCOMPARE(at.status.state, QByteArray("Idle"));
        QCOMPARE(at.status.spindleSpeed, 0.0);
        QVERIFY2(!at.status.accessories.contains('F'), at.status.accessories.constData());
        const QList<double> machine{at.status.machine[0], at.status.machine[1],
                                    at.status.machine[2]};
        QCOMPARE(machine, toPoint ? QList<double>({15, 25, 10}) : QList<double>({10, 0, 5}));

        const QStringList run = simfixture::linesRunSince(*board, linesBefore);
        QVERIFY2(
            std::none_of(run.begin(), run.end(), [](const QString &l) { return l.contains("M6"); }),
            qPrintable(run.join('|')));
        // After Resume: the spindle and coolant as the file had them, then the rest
        // of the line and the next one.
        const QStringList after = run.mid(at.linesRun.size());
        QCOMPARE(after.mid(0, 3), QStringList({"M3 S12000", "M8", "T2"}));
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());

        // The move after the pause runs as the file meant it, a feed at its rate
        // (the tool-change moves left the board in G0), and the way to the point
        // rose before it crossed.
        const QList<sim::ExecutedMove> moves = board->executedMoves();
        const auto next = std::find_if(moves.begin(), moves.end(), [](const sim::ExecutedMove &m) {
            return m.source.line.contains("X20 Y5");
        });
        QVERIFY(next != moves.end());
        QCOMPARE(next->source.kind, sim::MoveSource::Kind::Feed);
        QCOMPARE(next->rateMmPerMin, 500.0);
        if (toPoint) {
            const auto up =
                std::find_if(moves.begin(), moves.end(), [](const sim::ExecutedMove &m) {
                    return m.source.line.startsWith("G53");
                });
            QVERIFY(up != moves.end() && up + 1 != moves.end());
            QCOMPARE(QList<double>({up->to[0], up->to[1], up->to[2]}), QList<double>({10, 0, 10}));
            QCOMPARE(QList<double>({(up + 1)->to[0], (up + 1)->to[1]}), QList<double>({15, 25}));
        }
    }

    // A job's Stop or a halt asked for while the job waits for the operator, at a
    // tool change or held at an error answer: the wait ends at once, nothing after
    // the pause goes out, and the board is halted. A wait deaf to the request is let
    // go after 10 s, to fail rather than hang.
    void stopDuringThePause_data()
    {
        QTest::addColumn<bool>("halt");
        QTest::addColumn<bool>("errorHold");
        QTest::newRow("stop, tool change") << false << false;
        QTest::newRow("halt, tool change") << true << false;
        QTest::newRow("stop, error hold") << false << true;
        QTest::newRow("halt, error hold") << true << true;
    }

    void stopDuringThePause()
    {
        QFETCH(bool, halt);
        QFETCH(bool, errorHold);
        GCodeProbe g;
        auto board = simfixture::connect(g, QStringLiteral("sim:grbl-1.1h"));
        QVERIFY(board);
        g.options().onError = ControlParams::OnError::Hold;
        if (errorHold)
            board->setErrorRule([](int, const QByteArray &line) { return line == "G1 X10 F500"; });
        const int linesBefore = int(board->linesRun().size());
        const int resetsBefore = board->resetCount();
        std::int64_t askedAtMs = -1;
        int raised = 0;
        JobPause::Reason pausedFor = JobPause::Reason::ToolChange;
        QObject::connect(&g, &GCode::jobPaused, &g, [&](const JobPause &pause) {
            pausedFor = pause.reason;
            askedAtMs = platform::nowMs();
            if (halt)
                raised = g.raiseHalt();
            else
                g.raiseAbort();
        });
        QObject::connect(&g, &GCode::setLastState, &g, [&] {
            if (askedAtMs >= 0 && platform::nowMs() - askedAtMs > 10000)
                g.resumeJob();
        });
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(jobfile::writeNew(dir.path(), job()));
        const std::int64_t tookMs = platform::nowMs() - askedAtMs;
        if (raised)
            g.endHalt(raised);

        QVERIFY(askedAtMs >= 0);
        QCOMPARE(pausedFor == JobPause::Reason::ErrorReply, errorHold);
        QVERIFY2(tookMs < 5000, qPrintable(QString::number(tookMs)));
        const QStringList run = simfixture::linesRunSince(*board, linesBefore);
        QVERIFY2(!run.contains("X20 Y5") && !run.contains("T2"), qPrintable(run.join('|')));
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.outcome, JobResult::Outcome::Stopped);
        QVERIFY(r.halt != JobResult::Halt::None && r.halt != JobResult::Halt::NothingSent);
        QCOMPARE(board->resetCount(), resetsBefore + 1);
    }
};

QTEST_GUILESS_MAIN(TestToolChange)
#include "tst_toolchange.moc"
