#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "link/seriallink.h"
#include "sim/simdevice.h"
#include "sim/simports.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

// Every simulated board generation through the worker, as the window and
// vantrel-send meet it: recognised and identified, jobs in both modes, a feed hold
// and a resume in the middle of a job, jogs, and what only 1.1 boards do.
class TestGenerations : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeJob(const QStringList &lines) { return jobfile::writeNew(dir.path(), lines); }

    static void addBoards()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("generation");
        QTest::addColumn<QString>("family");
        QTest::newRow("0.8a") << "sim:grbl-0.8a" << int(grbl::Generation::Early) << "Grbl";
        QTest::newRow("0.8c") << "sim:grbl-0.8c" << int(grbl::Generation::V08) << "Grbl";
        QTest::newRow("0.9j") << "sim:grbl-0.9j" << int(grbl::Generation::V09) << "Grbl";
        QTest::newRow("1.1h") << "sim:grbl-1.1h" << int(grbl::Generation::V11) << "Grbl 1.1h";
        QTest::newRow("grblHAL") << "sim:grblhal" << int(grbl::Generation::V11) << "GrblHAL";
        QTest::newRow("FluidNC") << "sim:fluidnc" << int(grbl::Generation::V11) << "FluidNC";
    }

    static QList<JobResult> results(const QSignalSpy &spy)
    {
        QList<JobResult> out;
        for (const QList<QVariant> &args : spy)
            out << args.at(0).value<JobResult>();
        return out;
    }

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    void connectsAndRunsJobs_data() { addBoards(); }
    void connectsAndRunsJobs()
    {
        QFETCH(QString, port);
        QFETCH(int, generation);
        QFETCH(QString, family);
        GCodeProbe g;
        QSignalSpy identified(&g, &GCode::boardIdentified);
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        QCOMPARE(int(g.facts().generation), generation);
        QVERIFY2(!identified.isEmpty() && texts(identified).last().contains(family),
                 qPrintable(texts(identified).join('|')));
        const int before = int(board->linesRun().size());
        QSignalSpy finished(&g, &GCode::jobFinished);

        const QStringList lines{"G21 G90", "G1 X3 Y2 F600", "G1 Z-1", "G0 X5"};
        for (const bool preload : {false, true}) {
            g.options().aggressivePreload = preload;
            g.sendFile(writeJob(lines));
        }

        // Older boards get their units ("G21") set after every job.
        QStringList run = simfixture::linesRunSince(*board, before);
        run.removeAll(QStringLiteral("G21"));
        QCOMPARE(run, lines + lines);
        QCOMPARE(finished.count(), 2);
        for (const JobResult &r : results(finished))
            QVERIFY(r.succeeded());
        QCOMPARE(g.reported().work.x, 5.0f);
        QCOMPARE(g.reported().work.z, -1.0f);
        QCOMPARE(g.reported().machine.y, 2.0f);
    }

    // Held in the middle of a job, resumed some seconds later: the machine stands
    // still meanwhile, the job keeps its queue and counts, every line runs once and
    // in order, the summary is a success, and the hold is not counted as run time.
    void holdAndResumeMidJob_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("preload");
        for (const char *board : {"sim:grbl-0.8c", "sim:grbl-0.9j", "sim:grbl-1.1h"}) {
            QTest::addRow("%s, wait-for-ok", board) << board << false;
            QTest::addRow("%s, preload", board) << board << true;
        }
    }

    void holdAndResumeMidJob()
    {
        QFETCH(QString, port);
        QFETCH(bool, preload);
        GCodeProbe g;
        g.options().aggressivePreload = preload;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        const int before = int(board->linesRun().size());
        QStringList lines;
        for (int n = 1; n <= 40; ++n)
            lines << QStringLiteral("G1 X%1 F600").arg(n);

        constexpr std::int64_t holdMs = 5000;
        std::int64_t heldAt = -1;
        bool resumed = false;
        double xAtRest = -1;
        bool movedWhileHeld = false;
        // Held once the machine has finished line 10.
        QObject::connect(&g, &GCode::setDoneLine, &g, [&](int line) {
            if (line >= 10 && heldAt < 0) {
                g.requestRealtime(grbl::feedHold);
                heldAt = platform::nowMs();
            }
        });
        QObject::connect(&g, &GCode::updateCoordinates, &g, [&] {
            if (heldAt < 0 || resumed)
                return;
            const std::int64_t since = platform::nowMs() - heldAt;
            const double x = board->status().machine[0];
            // After the deceleration the machine stands still until the resume.
            if (since > 2000) {
                if (xAtRest < 0)
                    xAtRest = x;
                movedWhileHeld = movedWhileHeld || std::fabs(x - xAtRest) > 1e-9;
            }
            if (since >= holdMs) {
                g.requestRealtime(grbl::cycleStart);
                resumed = true;
            }
        });
        QSignalSpy paused(&g, &GCode::pauseTimer);
        QSignalSpy finished(&g, &GCode::jobFinished);
        const std::int64_t start = platform::nowMs();

        g.sendFile(writeJob(lines));

        const std::int64_t elapsed = platform::nowMs() - start;
        QVERIFY(resumed);
        QVERIFY2(xAtRest >= 10 && xAtRest < 40, qPrintable(QString::number(xAtRest)));
        QVERIFY(!movedWhileHeld);
        QCOMPARE(simfixture::linesRunSince(*board, before), lines);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QVERIFY(r.succeeded());
        QCOMPARE(r.linesSent, 40);
        QVERIFY2(r.runMs < elapsed - (holdMs - 2500),
                 qPrintable(QStringLiteral("%1 of %2").arg(r.runMs).arg(elapsed)));
        const QList<QVariant> pauses = [&] {
            QList<QVariant> out;
            for (const QList<QVariant> &args : paused)
                out << args.at(0);
            return out;
        }();
        QCOMPARE(pauses, QList<QVariant>({true, false}));
    }

    // A jog that runs until it is cancelled: "$J=" on 1.1 boards, stopped by the
    // jog cancel byte well before its far end; older boards take one step instead.
    void continuousJog_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("0.9j") << "sim:grbl-0.9j" << false;
        QTest::newRow("1.1h") << "sim:grbl-1.1h" << true;
        QTest::newRow("grblHAL") << "sim:grblhal" << true;
    }

    void continuousJog()
    {
        QFETCH(QString, port);
        QFETCH(bool, cancels);
        GCodeProbe g;
        g.options().jogRate = 600;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        const qsizetype sentBefore = board->receivedBytes().size();
        std::int64_t jogStart = -1;
        QObject::connect(&g, &GCode::updateCoordinates, &g, [&] {
            if (!cancels)
                return;
            if (jogStart < 0 && board->moving())
                jogStart = platform::nowMs();
            // The key is let go after three seconds.
            if (jogStart >= 0 && platform::nowMs() - jogStart > 3000)
                g.requestRealtime(grbl::jogCancel);
        });

        g.jogContinuous('X', 1, 2.0);

        QVERIFY(!board->moving());
        const QByteArray sent = board->receivedBytes().mid(sentBefore);
        const double x = board->status().machine[0];
        if (cancels) {
            QVERIFY2(sent.contains("$J=G91 G21 X1000 F600\r"), sent.constData());
            QVERIFY(sent.contains(char(grbl::jogCancel)));
            // About 30 mm in three seconds at 600 mm/min, then the deceleration.
            QVERIFY2(x > 20 && x < 40, qPrintable(QString::number(x)));
            QCOMPARE(g.reported().state, QString("Idle"));
        } else {
            QVERIFY(sent.contains("G91 G1 X2 F600\r"));
            QVERIFY(sent.contains("G90\r"));
            QCOMPARE(x, 2.0);
        }
    }

    // A 1.1 jog needs a feed of its own: with no jog rate set, the board's maximum
    // rate for the axis from its listing (in the jog's units), not a refused "F0".
    void jogWithoutRateTakesBoardMaximum_data()
    {
        QTest::addColumn<bool>("mm");
        QTest::addColumn<QByteArray>("jog");
        QTest::newRow("mm") << true << QByteArray("$J=G91 G21 Y1 F254\r");
        QTest::newRow("inches") << false << QByteArray("$J=G91 G20 Y1 F10\r");
    }

    void jogWithoutRateTakesBoardMaximum()
    {
        QFETCH(bool, mm);
        QFETCH(QByteArray, jog);
        GCodeProbe g;
        g.options().useMMForManualCommands = mm;
        auto board = simfixture::connect(g, QStringLiteral("sim:grbl-1.1h"));
        QVERIFY(board);
        QVERIFY(g.sendCommand(QStringLiteral("$111=254")));
        g.listSettings();
        g.options().jogRate = 0;
        const qsizetype sentBefore = board->receivedBytes().size();

        g.jogStep('Y', 1, false, 0);

        const QByteArray sent = board->receivedBytes().mid(sentBefore);
        QVERIFY2(sent.contains(jog), sent.constData());
        // The board reports in its own units (millimetres) whatever the option.
        QCOMPARE(board->status().machine[1], mm ? 1.0 : 25.4);
    }

    // Homing: refused while homing is disabled, then a cycle that takes its time
    // with the board reporting "Home", ending at rest without a failure.
    void homing()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, QStringLiteral("sim:grbl-1.1h"));
        QVERIFY(board);
        QSignalSpy list(&g, &GCode::trafficLine);
        QSignalSpy features(&g, &GCode::boardFeaturesKnown);
        g.runHoming();
        QVERIFY2(texts(list).join('|').contains("error:5"), qPrintable(texts(list).join('|')));

        QVERIFY(g.sendCommand(QStringLiteral("$22=1")));
        g.listSettings(); // the listing tells the features
        QVERIFY(!features.isEmpty());
        QVERIFY(features.last().at(0).value<BoardFeatures>().homing);
        list.clear();
        QSignalSpy states(&g, &GCode::setLastState);
        const std::int64_t start = platform::nowMs();
        g.runHoming();
        QVERIFY(platform::nowMs() - start > 1000);
        QVERIFY(texts(states).contains(QStringLiteral("Home")));
        QVERIFY2(!texts(list).contains(QStringLiteral("Wait for ok failed")),
                 qPrintable(texts(list).join('|')));
        QCOMPARE(g.reported().state, QString("Idle"));
    }

    // A file with known faults checked in the board's check mode: nothing moves, the
    // refused lines are listed with their numbers and explanations, and the board
    // is out of check mode afterwards (it runs the next move).
    void checkJob_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("refused");
        QTest::newRow("0.9j") << "sim:grbl-0.9j"
                              << "Line 3: error: Unsupported command";
        QTest::newRow("1.1h") << "sim:grbl-1.1h"
                              << "Line 3: error:20 \u2014";
    }

    void checkJob()
    {
        QFETCH(QString, port);
        QFETCH(QString, refused);
        GCodeProbe g;
        auto board = simfixture::connect(g, port);
        QVERIFY(board);
        QSignalSpy finished(&g, &GCode::jobFinished);
        QSignalSpy list(&g, &GCode::trafficLine);

        g.checkFile(writeJob({"G21 G90", "G1 X5 F500", "G99 X1", "G1 X10"}));

        QCOMPARE(board->status().machine[0], 0.0);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QVERIFY(r.checkOnly);
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors.first().startsWith(refused), qPrintable(r.errors.first()));
        QVERIFY(
            texts(list).contains(QStringLiteral("Check finished: the board refused 1 line(s):")));
        QVERIFY(g.sendCommand(QStringLiteral("G1 X1 F500")));
        g.pollUntilIdle(false);
        QCOMPARE(board->status().machine[0], 1.0);
    }

    // A check the board never entered (here: no port) ends as a check that did not
    // finish, never with the previous job's result or a success.
    void checkNeverEntered()
    {
        GCodeProbe g;
        QSignalSpy finished(&g, &GCode::jobFinished);
        g.checkFile(writeJob({"G1 X1 F500"}));
        QCOMPARE(finished.count(), 1);
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QVERIFY(r.checkOnly);
        QVERIFY(!r.succeeded());
        QCOMPARE(r.lastLineSent, 0);
    }

    // On 1.1 a byte above 0x7F is a real-time command: a non-breaking space (0xA0)
    // would toggle the flood coolant. In a comment it is taken out; outside one the
    // line is not sent.
    void nonBreakingSpaceOn11()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, QStringLiteral("sim:grbl-1.1h"));
        QVERIFY(board);
        const int before = int(board->linesRun().size());
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(writeJob({QString::fromUtf8("G1 X1 F300 (clamp\u00a0here)"),
                             QString::fromUtf8("G1 X2\u00a0Y1")}));

        QCOMPARE(simfixture::linesRunSince(*board, before), QStringList{"G1 X1 F300 (clamphere)"});
        QVERIFY(!board->receivedBytes().contains(char(0xA0)));
        const JobResult r = finished.at(0).at(0).value<JobResult>();
        QCOMPARE(r.rejectedLines, 1);
        QSignalSpy shown(&g, &GCode::trafficLine);
        g.sendManualCommand(QStringLiteral("$G"));
        const QString parserState = texts(shown).join('\n');
        QVERIFY2(parserState.contains(" M9"), qPrintable(parserState)); // the coolant stayed off
    }

    // A board that starts a block a little after planning it reports Idle with the
    // block waiting, as 0.9 does while bytes still arrive: the job's end waits for
    // the machine to run its last move rather than taking the first Idle for rest
    // (the program would then end and the board be reset with the move not run).
    void jobEndWaitsForALateStart_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        for (const char *version : {"0.8c", "0.9j", "1.1h"}) {
            QTest::addRow("%s, wait-for-ok", version) << version << false;
            QTest::addRow("%s, preload", version) << version << true;
        }
    }

    void jobEndWaitsForALateStart()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        sim::GrblBoard::Options options;
        options.version = version;
        options.blockStartDelayMs = 10;
        std::shared_ptr<sim::GrblBoard> board = sim::GrblBoard::create(options);
        QVERIFY(board);
        SerialLink::setDeviceFactory([board](const QString &, qint32 rate) {
            return std::unique_ptr<SerialDevice>(new sim::SimDevice(board, rate));
        });
        GCodeProbe g;
        g.options().aggressivePreload = preload;
        QSignalSpy recognised(&g, &GCode::boardRecognised);
        g.openPort(QStringLiteral("sim:late-start"), QStringLiteral("115200"));
        sim::installSimulatedPorts();
        g.sendGcode(QString());
        QCOMPARE(recognised.count(), 1);
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(writeJob({"G21 G90", "G1 X5 F600"}));

        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
        QVERIFY(!board->moving());
        QCOMPARE(board->status().machine[0], 5.0);
        QCOMPARE(g.reported().machine.x, 5.0f);
    }
};

QTEST_GUILESS_MAIN(TestGenerations)
#include "tst_generations.moc"
