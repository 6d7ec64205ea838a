#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/jobfile.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The waits and the pairing of answers against simulated boards that misbehave as a
// noisy line and odd firmware make them: garbled, cut and overlong reports, an "ok"
// that lost a byte, a doubled "ok", noise. A lost answer is found within the wait,
// an answer no line waits for is never taken for the next line's, and a dwell the
// board was sent is no silence.
class TestBoardFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    enum class Fault { GarbledReports, LongReportsAndLostByte, NoiseLines };

    // Ends a wait that would otherwise never end (the fault undone), once the board
    // has reported for a minute of the program's clock: so that a wait the board
    // keeps alive fails the test rather than hanging it.
    static void stopAfterAMinute(GCodeProbe &g, std::int64_t start)
    {
        QObject::connect(
            &g, &GCode::statusDetails, &g,
            [&g, start] {
                if (platform::nowMs() - start > 60000)
                    g.raiseReset();
            },
            Qt::DirectConnection);
    }

    static JobResult resultOf(const QSignalSpy &finished)
    {
        return finished.isEmpty() ? JobResult() : finished.last().at(0).value<JobResult>();
    }

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
        QVERIFY(dir.isValid());
    }

    // The answer of a line is lost while the board keeps sending what is no answer
    // and no well-formed report of a machine at work: the wait ends when the
    // silence allowed has passed, not a moment later.
    void lostAnswerFoundWithinTheWait_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("garbled and cut reports") << Fault::GarbledReports;
        QTest::newRow("reports too long for one read, an ok without its o")
            << Fault::LongReportsAndLostByte;
        QTest::newRow("lines of noise") << Fault::NoiseLines;
    }

    void lostAnswerFoundWithinTheWait()
    {
        QFETCH(Fault, fault);
        GCodeProbe g;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        const auto theLine = [](int, const QByteArray &line) {
            return line == "G91";
        };
        switch (fault) {
        case Fault::GarbledReports:
            rig.board->setReportFault(sim::GrblBoard::ReportFault::MissingStart, 2);
            rig.board->setReportFault(sim::GrblBoard::ReportFault::Cut, 3);
            rig.board->setDropAnswerRule(theLine);
            break;
        case Fault::LongReportsAndLostByte:
            rig.board->setLongReports(320);
            rig.board->setOkByteLostRule(theLine);
            break;
        case Fault::NoiseLines:
            rig.board->setGarbage(50, sim::GrblBoard::Garbage::PrintableLines);
            rig.board->setDropAnswerRule(theLine);
            break;
        }
        QSignalSpy coords(&g, &GCode::updateCoordinates);
        const std::int64_t start = platform::nowMs();
        stopAfterAMinute(g, start);

        QVERIFY(!g.transmitCommand("G91", false, 2, false, 0));
        const std::int64_t took = platform::nowMs() - start;
        QVERIFY2(took >= 4000 && took <= 4000 + grbl::statusPollIntervalMs,
                 qPrintable(QString::number(took)));
        QVERIFY(!g.resetPending());
        // The well-formed reports were read whole and taken, long ones too.
        QVERIFY(coords.count() >= 5);
    }

    // One "ok" comes twice: the job's later error answers stay with their lines, and
    // the summary says an answer came that no line was waiting for.
    void doubledAnswerStaysUnpaired()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        g.options().onError = ControlParams::OnError::Continue;
        rig.board->setDuplicateOkRule([](int, const QByteArray &line) { return line == "G90"; });
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "G99"; });
        QSignalSpy finished(&g, &GCode::jobFinished);
        QSignalSpy list(&g, &GCode::trafficLine);

        g.sendFile(jobfile::writeNew(dir.path(), {"G90", "G91", "G99", "G21", "G99", "G91"}));

        const JobResult r = resultOf(finished);
        QCOMPARE(r.errors, QStringList({"Line 3: error: Unsupported command [for G99]",
                                        "Line 5: error: Unsupported command [for G99]"}));
        QCOMPARE(r.strayAnswers, 1);
        QVERIFY(!r.succeeded());
        QCOMPARE(texts(list).filter("answer(s) that no line was waiting for").size(), 1);
    }

    // In preload mode the answers carry no line number: a doubled "ok" among queued
    // lines cannot be told from a real one. It is found once nothing written is
    // outstanding; no answer is ever taken for a line not yet written, every error
    // stays listed, and the summary names the lines whose answers could not be told
    // apart.
    void doubledAnswerInPreload()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        g.options().aggressivePreload = true;
        g.options().onError = ControlParams::OnError::Continue;
        rig.board->setDuplicateOkRule([](int, const QByteArray &line) { return line == "G90"; });
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "G99"; });
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(jobfile::writeNew(dir.path(), {"G90", "G91", "G99", "G21", "G99", "G91"}));

        const JobResult r = resultOf(finished);
        QCOMPARE(r.strayAnswers, 1);
        QCOMPARE(r.firstUnpaired, 1);
        QCOMPARE(r.lastUnpaired, 6);
        QCOMPARE(r.errorReplies, 2);
        QVERIFY(!r.succeeded());
        QVERIFY(!rig.board->overflowed());
    }

    // Long lines behind a full planner, or a board whose moves take no time, and two
    // of their answers doubled: the bytes in the board never pass its receive
    // buffer, so no line is corrupted.
    void doubledAnswersNeverOverrunTheBoard_data()
    {
        QTest::addColumn<bool>("instant");
        QTest::newRow("full planner") << false;
        QTest::newRow("moves without time") << true;
    }

    void doubledAnswersNeverOverrunTheBoard()
    {
        QFETCH(bool, instant);
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        g.options().aggressivePreload = true;
        g.options().onError = ControlParams::OnError::Continue;
        if (instant)
            for (const char *setting : {"$110=1000000000", "$120=1000000000"})
                QVERIFY(g.sendCommand(QString::fromLatin1(setting)));
        const int feed = instant ? 100000000 : 600;
        QStringList lines;
        for (int n = 1; n <= 60; ++n)
            lines << QString("G1 X%1 F%2 (%3)").arg(n).arg(feed).arg(QString(24, QLatin1Char('p')));
        rig.board->setDuplicateOkRule([](int, const QByteArray &line) {
            return line.startsWith("G1 X30 ") || line.startsWith("G1 X33 ");
        });
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(jobfile::writeNew(dir.path(), lines));

        QVERIFY(!rig.board->overflowed());
        QCOMPARE(simfixture::linesRunSince(*rig.board, 0).filter("G1 X").size(), 60);
        QVERIFY(resultOf(finished).strayAnswers >= 1);
    }

    // Grbl reports Idle while it dwells: a dwell longer than the wait the options
    // allow is no silence, in either mode.
    void dwellLongerThanTheWait_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("wait-for-ok") << false;
        QTest::newRow("preload") << true;
    }

    void dwellLongerThanTheWait()
    {
        QFETCH(bool, preload);
        GCodeProbe g;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        g.options().aggressivePreload = preload;
        g.options().responseWaitTime = 100; // about 200 s
        QSignalSpy finished(&g, &GCode::jobFinished);
        const std::int64_t start = platform::nowMs();

        g.sendFile(jobfile::writeNew(dir.path(), {"G4 P300", "G0 X1"}));

        const JobResult r = resultOf(finished);
        QCOMPARE(r.outcome, JobResult::Outcome::Completed);
        QVERIFY(r.succeeded());
        QVERIFY(platform::nowMs() - start >= 300000);
    }

    // Noise without line ends at a megabyte a second runs into every line the board
    // prints: nothing of it is taken for an answer or a report, the cut lines are
    // reported once, and the wait ends within the silence allowed.
    void endlessNoiseIsCutAndEndsTheWait()
    {
        GCodeProbe g;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        QSignalSpy list(&g, &GCode::trafficLine);
        rig.board->setGarbage(1000 * 1000, sim::GrblBoard::Garbage::Printable);
        const std::int64_t start = platform::nowMs();

        QVERIFY(!g.transmitCommand("G91", false, 2, false, 0));
        QVERIFY(platform::nowMs() - start <= 4000 + grbl::statusPollIntervalMs);
        QCOMPARE(texts(list).filter("longer than 1024 bytes").size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBoardFaults)
#include "tst_boardfaults.moc"
