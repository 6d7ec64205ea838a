#include "common/jobresult.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "link/tcpdevice.h"
#include "sim/grblboard.h"
#include "sim/networkserver.h"
#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/spyargs.h"
#include "support/workerspies.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using LinkDrop = sim::GrblBoard::LinkDrop;

// The clock of these tests: the board is served on a thread of its own, in real
// time made ten times faster.
constexpr double timeScale = 10;

// A simulated board served on a TCP port of loopback, as vantrel-sim --listen
// serves one.
struct ServedBoard
{
    explicit ServedBoard(const QString &version)
    {
        sim::GrblBoard::Options options;
        options.version = version;
        options.bootDelayMs = 0;
        board = sim::GrblBoard::create(options);
        board->setTap(true);
        server = std::make_unique<sim::NetworkServer>(board);
        if (server->start(QHostAddress::LocalHost, 0))
            port = QStringLiteral("tcp://127.0.0.1:%1").arg(server->port());
    }

    // Opens the worker's port on the board, in the streaming mode given, and runs
    // the presence check as the window does; true when the board was recognised.
    bool connect(GCodeProbe &probe, bool preload = false) const
    {
        if (port.isEmpty())
            return false;
        probe.options().aggressivePreload = preload;
        QSignalSpy recognised(&probe, &GCode::boardRecognised);
        probe.openPort(port, QStringLiteral("115200"));
        probe.sendGcode(QString());
        return recognised.count() == 1 && probe.port().isOpen();
    }

    std::shared_ptr<sim::GrblBoard> board;
    std::unique_ptr<sim::NetworkServer> server;
    QString port; // empty when the server could not listen
};

JobResult lastResult(const QSignalSpy &finished)
{
    return finished.isEmpty() ? JobResult() : finished.last().at(0).value<JobResult>();
}

} // namespace

Q_DECLARE_METATYPE(sim::GrblBoard::LinkDrop)

// A board on the network, through the program's own TCP device to the simulated
// board listening on loopback: found as on a serial port, jobs in both modes, a
// hold, a link that drops under a job, and a board found still running.
class TestNetworkLink : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeJob(const QStringList &lines) { return jobfile::writeNew(dir.path(), lines); }

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        QVERIFY(dir.isValid());
    }

    void init() { platform::setTimeScale(timeScale); }
    void cleanupTestCase() { simfixture::useVirtualClock(); }

    void connection_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        // A board that resets when a client connects prints its banner; FluidNC
        // prints none, is asked, and is not reset.
        QTest::newRow("1.1h") << "1.1h"
                              << "Grbl 1.1h (1.1h.20190825)"
                              << "Grbl 1.1h ['$' for help]";
        QTest::newRow("FluidNC") << "fluidnc"
                                 << "FluidNC 3.7.10 (3.7 FluidNC v3.7.10)"
                                 << "FluidNC 3.7.10 (3.7 FluidNC v3.7.10) answered without a "
                                    "banner; it was not reset.";
    }

    void connection()
    {
        QFETCH(QString, version);
        QFETCH(QString, description);
        QFETCH(QString, shown);
        ServedBoard served(version);
        GCodeProbe probe;
        WorkerSpies w(probe);
        QSignalSpy identified(&probe, &GCode::boardIdentified);
        QVERIFY(served.connect(probe));
        QVERIFY(probe.port().onNetwork());
        QCOMPARE(texts(identified), QStringList{description});
        QVERIFY2(texts(w.list).contains(shown), qPrintable(texts(w.list).join('|')));
        QCOMPARE(probe.facts().generation, grbl::Generation::V11);
        QCOMPARE(served.board->resetCount(), 0);
        QVERIFY(probe.sendCommand("G1 X2 F6000"));
        QVERIFY(simfixture::linesRunSince(*served.board, 0).contains("G1 X2 F6000"));
        probe.closePort(false);
        QVERIFY(!probe.port().isOpen());
    }

    void jobModes_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("wait-for-ok") << false;
        QTest::newRow("preload") << true;
    }

    // Every line reaches the board once, in order, and the job ends well.
    void jobModes()
    {
        QFETCH(bool, preload);
        ServedBoard served("grblhal");
        GCodeProbe probe;
        QVERIFY(served.connect(probe, preload));
        QCOMPARE(probe.facts().preloadRoom, 1022);
        // Motion that never sets the pace: the job is the link's.
        QVERIFY(probe.sendCommand("$110=1000000"));
        QVERIFY(probe.sendCommand("$120=1000000"));
        const int from = served.board->linesRun().size();
        QSignalSpy finished(&probe, &GCode::jobFinished);
        QStringList lines;
        for (int n = 1; n <= 60; ++n)
            lines << QStringLiteral("G1 X%1 F600000").arg(n);
        probe.sendFile(writeJob(lines));
        QVERIFY(lastResult(finished).succeeded());
        QCOMPARE(simfixture::linesRunSince(*served.board, from), lines);
    }

    // A feed hold and a resume during a job go out at once over the network: the
    // machine holds, runs on, and the job ends well.
    void holdAndResume()
    {
        ServedBoard served("fluidnc");
        GCodeProbe probe;
        QVERIFY(served.connect(probe, true));
        QSignalSpy finished(&probe, &GCode::jobFinished);
        bool held = false;
        bool resumed = false;
        connect(&probe, &GCode::setLastState, &probe, [&](const QString &state) {
            if (!held && state.startsWith("Run")) {
                probe.requestRealtime(grbl::feedHold);
                held = true;
            } else if (held && !resumed && state == "Hold:0") {
                probe.requestRealtime(grbl::cycleStart);
                resumed = true;
            }
        });
        probe.sendFile(writeJob({"G21 G90", "G1 X4 F600", "G1 X0"}));
        QVERIFY(resumed);
        QVERIFY(lastResult(finished).succeeded());
        QCOMPARE(served.board->status().state, QByteArray("Idle"));
        QCOMPARE(served.board->status().machine[0], 0.0);
    }

    void droppedLink_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::addColumn<LinkDrop>("how");
        QTest::addColumn<QString>("lost");
        QTest::addColumn<int>("bytePauseMs");
        const QString closed = "Lost the network connection to %1: the board closed it, or the "
                               "network broke. The port is closed.";
        const QString silent = "The network link to %1 stopped answering: nothing came for 5 "
                               "seconds. The port is closed.";
        QTest::newRow("closed, wait-for-ok") << false << LinkDrop::Close << closed << 0;
        QTest::newRow("closed, preload") << true << LinkDrop::Close << closed << 0;
        // Written a byte at a time, the job's first lines are still going out when
        // the board closes the link: the system refuses a write while the answers to
        // lines 1-4 wait unread, before any read sees the end.
        QTest::newRow("closed during a write, preload") << true << LinkDrop::Close << closed << 1;
        QTest::newRow("stalled, wait-for-ok") << false << LinkDrop::Stall << silent << 0;
        QTest::newRow("stalled, preload") << true << LinkDrop::Stall << silent << 0;
    }

    // The board sends more than one read takes and closes the connection: whichever
    // call meets the end, the connection is then failed and no longer open, never
    // neither. A connection neither open nor failed refuses writes without being
    // known as lost, and a job on it ended as a failed send instead of a lost link.
    void endedConnectionHasFailed()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        TcpDevice device;
        QVERIFY(device.open(QStringLiteral("127.0.0.1"), server.serverPort()));
        QVERIFY(server.waitForNewConnection(1000));
        std::unique_ptr<QTcpSocket> board(server.nextPendingConnection());
        board->write(QByteArray(8192, 'o'));
        QVERIFY(board->waitForBytesWritten(1000));
        board->disconnectFromHost();
        if (board->state() != QAbstractSocket::UnconnectedState)
            QVERIFY(board->waitForDisconnected(1000));
        QVERIFY(device.waitForReadyRead(1000));

        device.bytesAvailable();
        QVERIFY(device.failed());
        QVERIFY(!device.isOpen());
        char byte = 'x';
        QCOMPARE(device.write(&byte, 1), qint64(-1));
        QCOMPARE(device.read(&byte, 1), qint64(-1));
    }

    // The link drops as the board takes line 5 of 20: the job ends as a lost port,
    // where it stopped (never after the last line answered), nothing is sent once
    // the loss is known, and the operator is told once.
    void droppedLink()
    {
        QFETCH(bool, preload);
        QFETCH(LinkDrop, how);
        QFETCH(QString, lost);
        QFETCH(int, bytePauseMs);
        ServedBoard served("1.1h");
        GCodeProbe probe;
        probe.options().bytePauseMs = bytePauseMs;
        QVERIFY(served.connect(probe, preload));
        const QStringList lines = jobfile::numberedMoves(20);
        served.board->setDropLinkRule(
            [&](int, const QByteArray &line) { return line == lines.at(4).toLatin1(); }, how);
        WorkerSpies w(probe);
        QSignalSpy finished(&probe, &GCode::jobFinished);
        int sentAfterLoss = 0;
        bool lostShown = false;
        connect(&probe, &GCode::trafficLine, &probe, [&](const QString &line) {
            lostShown = lostShown || line == lost.arg(served.port);
        });
        connect(&probe, &GCode::trafficSent, &probe, [&] { sentAfterLoss += lostShown ? 1 : 0; });

        probe.sendFile(writeJob(lines));

        const JobResult result = lastResult(finished);
        QVERIFY2(result.outcome == JobResult::Outcome::Lost, qPrintable(texts(w.list).join(" | ")));
        QVERIFY2(result.lastLineSent >= 4 || preload,
                 qPrintable(QString::number(result.lastLineSent)));
        QCOMPARE(texts(w.list).count(lost.arg(served.port)), 1);
        QVERIFY(texts(w.list).contains("Process interrupted."));
        QCOMPARE(sentAfterLoss, 0);
        QVERIFY(w.closedOnce());
        QVERIFY(!probe.port().isOpen());
    }

    // The link drops in the middle of a job on a FluidNC board, which runs on with
    // what it holds (20 s of moves on the board's clock). Connecting again finds it
    // running: it is not reset, the operator is told, and the idle worker goes on
    // showing the machine as it moves.
    void reconnectToRunningBoard()
    {
        ServedBoard served("fluidnc");
        GCodeProbe probe;
        QVERIFY(served.connect(probe, true));
        const QStringList lines = {"G21 G90", "G1 X50 F300", "G1 X0"};
        served.board->setDropLinkRule([](int, const QByteArray &line) { return line == "G1 X0"; },
                                      LinkDrop::Close);
        QSignalSpy finished(&probe, &GCode::jobFinished);
        probe.sendFile(writeJob(lines));
        QCOMPARE(lastResult(finished).outcome, JobResult::Outcome::Lost);
        QVERIFY(served.board->moving());

        GCodeProbe again;
        WorkerSpies w(again);
        QSignalSpy state(&again, &GCode::setLastState);
        QSignalSpy positions(&again, &GCode::updateCoordinates);
        QVERIFY(served.connect(again));
        QVERIFY(served.board->moving());
        QCOMPARE(served.board->resetCount(), 0);
        QCOMPARE(texts(state).value(0), QString("Run"));
        QVERIFY(texts(w.list).contains("The board is still running (Run): it carries on with the "
                                       "lines it holds. Hold it or reset it here if it should "
                                       "not."));
        for (int i = 0; i < 400 && positions.count() < 3; ++i) {
            again.tick();
            platform::sleepMs(10);
        }
        QVERIFY(positions.count() >= 3);
        const float first = positions.first().at(0).value<Coord3D>().x;
        const float latest = positions.last().at(0).value<Coord3D>().x;
        QVERIFY2(latest != first, qPrintable(QString("%1 %2").arg(first).arg(latest)));
    }
};

QTEST_GUILESS_MAIN(TestNetworkLink)
#include "tst_networklink.moc"
