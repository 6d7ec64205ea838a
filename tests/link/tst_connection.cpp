#include "common/platformtime.h"
#include "link/serialdevice.h"
#include "link/seriallink.h"
#include "sim/simdevice.h"
#include "sim/simports.h"
#include "support/boardwire.h"
#include "support/ptypair.h"
#include "support/simfixture.h"
#include "support/simrig.h"
#include "support/spyargs.h"
#include "support/testenv.h"
#include "support/workerspies.h"

#include <QSignalSpy>
#include <QTest>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Opens the worker's port on the given board, as the simulated ports open theirs.
void openOn(GCodeProbe &probe, const std::shared_ptr<sim::GrblBoard> &board)
{
    SerialLink::setDeviceFactory([board](const QString &, qint32 rate) {
        return std::unique_ptr<SerialDevice>(new sim::SimDevice(board, rate));
    });
    probe.openPort(QStringLiteral("sim:board"), QStringLiteral("115200"));
    sim::installSimulatedPorts();
}

// A board played by hand on a terminal's master side: what it prints first, then
// "?" answered at once with its report, and each line the program writes answered
// at its line end, as a board answers them. It keeps what the program wrote.
class HandPlayedBoard
{
public:
    HandPlayedBoard(PtyPair &pty, const QByteArray &first, const QByteArray &report,
                    const QHash<QByteArray, QByteArray> &answers)
        : pty_(pty)
    {
        pty_.send(first);
        thread_ = std::thread([this, report, answers] {
            QByteArray line;
            while (!done_) {
                for (const char c : pty_.receive(1, 20)) {
                    received_ += c;
                    if (c == '?') {
                        pty_.send(report);
                    } else if (c == '\r') {
                        pty_.send(answers.value(line, "error:20\r\n"));
                        line.clear();
                    } else {
                        line += c;
                    }
                }
            }
        });
    }
    ~HandPlayedBoard() { stop(); }

    // Stops playing; what the program wrote, without its status polls.
    QByteArray received()
    {
        stop();
        return SimRig::withoutPolls(received_);
    }

private:
    void stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    PtyPair &pty_;
    std::atomic<bool> done_{false};
    QByteArray received_;
    std::thread thread_;
};

} // namespace

// Opening the port, finding the Grbl board behind it and telling its generation,
// with every failure reported as the operator sees it.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { simfixture::useVirtualClock(); }

    void openFailure()
    {
        GCodeProbe probe;
        probe.options().fourAxis = true;
        probe.workZero().maxZ = 7;
        probe.workZero().sentSince = true;
        WorkerSpies t(probe);
        const QString missing = testenv::missingDevice();
        probe.openPort(missing, "115200");
        QCOMPARE(probe.facts().axes, 4);
        QCOMPARE(probe.workZero().maxZ, 0.0);
        QVERIFY(!probe.workZero().sentSince);
        QCOMPARE(t.opened.count(), 0);
        QCOMPARE(t.closed.count(), 1);
        QCOMPARE(t.closed.at(0).at(0).toBool(), false);
        const QString msg =
            QString("Can't open COM port %1: there is no such device.").arg(missing);
        QCOMPARE(texts(t.msg), QStringList{msg});
        QCOMPARE(texts(t.list),
                 QStringList({msg, "-Is hardware connected to USB?", "-Is correct port chosen?"}));
    }

    void openAndClose()
    {
        GCodeProbe probe;
        WorkerSpies t(probe);
        probe.openPort("sim:grbl-0.9j", "115200");
        QCOMPARE(t.opened.count(), 1);
        QCOMPARE(t.opened.at(0).at(0).toBool(), true);
        QCOMPARE(probe.facts().axes, 3);
        probe.closePort(true);
        QVERIFY(!probe.port().isOpen());
        QCOMPARE(t.closed.count(), 1);
        QCOMPARE(t.closed.at(0).at(0).toBool(), true);
    }

    // A board that resets on opening: its banner ends the first wait, then the
    // machine is polled until idle and its units are checked. The status requests
    // that asked while it booted were lost to the boot and changed nothing.
    void bannerAtOnce()
    {
        GCodeProbe probe;
        auto board = simfixture::open(probe, "sim:grbl-0.9j");
        QVERIFY(board);
        WorkerSpies t(probe);
        const std::int64_t start = platform::nowMs();
        std::int64_t recognisedAt = -1;
        connect(&probe, &GCode::boardRecognised, &probe, [&] { recognisedAt = platform::nowMs(); });
        probe.sendGcode(QString());
        QVERIFY(recognisedAt - start < 2000);
        QCOMPARE(t.recognised.count(), 1);
        QVERIFY(probe.facts().newerProtocol());
        QCOMPARE(texts(t.list).first(), QString("Grbl 0.9j ['$' for help]"));
        QCOMPARE(t.out.count(), 0); // the units check ("$G", "$$") is not shown
        QCOMPARE(SimRig::withoutPolls(board->receivedBytes()), QByteArray("?\r$G\r$$\r$#\r"));
        // The labels say the units the board's listing gives.
        QCOMPARE(texts(t.unitsWork), QStringList{"(mm)"});
        QVERIFY(probe.port().isOpen());
    }

    // A board that says nothing, not even to a status request: about four silent
    // seconds, then CTRL-X and its banner.
    void silentBoardIsReset()
    {
        GCodeProbe probe;
        auto board = simfixture::open(probe, "sim:grbl-0.8c");
        QVERIFY(board);
        board->setSilentUntilReset(true);
        WorkerSpies t(probe);
        const std::int64_t start = platform::nowMs();
        std::int64_t resetAt = -1;
        connect(&probe, &GCode::trafficSent, &probe, [&] {
            if (resetAt < 0)
                resetAt = platform::nowMs();
        });
        probe.sendGcode(QString());
        const std::int64_t waited = resetAt - start;
        QVERIFY2(waited >= 4000 && waited < 5000, qPrintable(QString::number(waited)));
        QCOMPARE(texts(t.out), QStringList{"(CTRL-X)"});
        QCOMPARE(SimRig::withoutPolls(board->receivedBytes()), QByteArray("\x18?\r$G\r$$\r$#\r"));
        QCOMPARE(board->resetCount(), 1);
        QCOMPARE(t.recognised.count(), 1);
        QCOMPARE(texts(t.list).first(), QString("Grbl 0.8c ['$' for help]"));
        QVERIFY(probe.port().isOpen());
    }

    // A board on its first boot (blank settings memory) prints the read error and
    // its restored defaults before its banner: it is recognised, not reset, and the
    // operator is told its settings were just restored.
    void firstBoot_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("error");
        QTest::newRow("1.1h") << "1.1h"
                              << "error:7 — settings memory could not be read: "
                                 "defaults restored";
        QTest::newRow("0.9j") << "0.9j"
                              << "error: EEPROM read fail. Using defaults";
    }

    void firstBoot()
    {
        QFETCH(QString, version);
        QFETCH(QString, error);
        sim::GrblBoard::Options options;
        options.version = version;
        auto board = sim::GrblBoard::create(options);
        board->setFirstBoot(true);
        GCodeProbe probe;
        openOn(probe, board);
        WorkerSpies t(probe);
        QSignalSpy shown(&probe, &GCode::trafficLines);

        probe.sendGcode(QString());

        QCOMPARE(t.recognised.count(), 1);
        QCOMPARE(board->resetCount(), 0);
        QVERIFY(probe.port().isOpen());
        QVERIFY(!shown.isEmpty());
        const QStringList boot = shown.first().at(0).toStringList();
        QCOMPARE(boot.first(), error);
        QVERIFY(boot.contains("$13=0") || boot.contains("$13=0 (report inches, bool)"));
        QCOMPARE(boot.last(), "Grbl " + version + " ['$' for help]");
        QVERIFY(texts(t.msg).contains(
            "The board could not read its settings memory (its first start, or a firmware "
            "update) and has just restored its default settings: check them (steps per "
            "millimetre, rates, homing, soft limits) before any motion."));
    }

    // A board that turns to noise once its banner is out (a wrong baud rate after
    // all, interference) holds the presence check no longer than its waits, and
    // nothing of what it sends piles up.
    void noiseAfterTheBanner()
    {
        sim::GrblBoard::Options options;
        options.version = "1.1h";
        auto board = sim::GrblBoard::create(options);
        GCodeProbe probe;
        openOn(probe, board);
        connect(
            &probe, &GCode::boardRecognised, &probe,
            [&] { board->setGarbage(1000 * 1000, sim::GrblBoard::Garbage::PrintableLines); },
            Qt::DirectConnection);
        const std::int64_t start = platform::nowMs();

        probe.sendGcode(QString());

        QVERIFY2(platform::nowMs() - start < 60000,
                 qPrintable(QString::number(platform::nowMs() - start)));
    }

    void boardWithoutBanner_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("resetCut"); // FluidNC resets on no opening anyway
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("sent"); // after the status requests that asked
        QTest::newRow("FluidNC") << "fluidnc" << false << "FluidNC 3.7.10 (3.7 FluidNC v3.7.10)"
                                 << QByteArray("$I\r?\r$G\r$$\r$#\r");
        QTest::newRow("grblHAL, native USB") << "grblhal" << true << "GrblHAL 1.1f (1.1f.20230610)"
                                             << QByteArray("$I\r?\r$G\r$$\r$#\r");
        QTest::newRow("1.1h, reset line cut")
            << "1.1h" << true << "Grbl 1.1h (1.1h.20190825)" << QByteArray("$I\r?\r$G\r$$\r$#\r");
        // An older board names itself only in its banner: reset, which loses nothing
        // at rest.
        QTest::newRow("0.9j, reset line cut")
            << "0.9j" << true << "Grbl 0.9j" << QByteArray("\x18?\r$G\r$$\r$#\r");
    }

    // A board that prints no banner on opening is asked for its status once the
    // banner is late, and known by its answer in well under half a second: the 1.1
    // protocol from the report's form, the firmware from "$I". It is not reset.
    void boardWithoutBanner()
    {
        QFETCH(QString, version);
        QFETCH(bool, resetCut);
        QFETCH(QString, description);
        QFETCH(QByteArray, sent);
        sim::GrblBoard::Options options;
        options.version = version;
        options.noResetOnOpen = resetCut;
        auto board = sim::GrblBoard::create(options);
        board->setTap(true);
        GCodeProbe probe;
        openOn(probe, board);
        WorkerSpies t(probe);
        QSignalSpy identified(&probe, &GCode::boardIdentified);

        const std::int64_t start = platform::nowMs();
        probe.sendGcode(QString());
        const std::int64_t took = platform::nowMs() - start;

        QCOMPARE(t.recognised.count(), 1);
        QCOMPARE(texts(identified), QStringList{description});
        QVERIFY(board->receivedBytes().startsWith("?"));
        QCOMPARE(SimRig::withoutPolls(board->receivedBytes()), sent);
        const bool reset = sent.startsWith('\x18');
        QCOMPARE(board->resetCount(), reset ? 1 : 0);
        if (!reset) {
            QVERIFY2(took < 500, qPrintable(QString::number(took)));
            QVERIFY(texts(t.list).contains(description + " answered without a banner; it was not "
                                                         "reset."));
            QCOMPARE(t.out.count(), 0);
        }
        QVERIFY(probe.port().isOpen());
    }

    // A board still running a job from its buffer when the program connects (the
    // link dropped, the sender before quit): it answers with its state, is not reset,
    // and the operator is told it runs on. Nothing but questions reaches it.
    void runningBoardIsNotReset()
    {
        std::shared_ptr<sim::GrblBoard> board = boardwire::bootedBoard("fluidnc");
        QVERIFY(board);
        boardwire::send(*board, "G1 X100 F100\r");
        boardwire::drain(*board);
        QVERIFY(board->moving());
        const QByteArray before = board->receivedBytes();
        GCodeProbe probe;
        openOn(probe, board);
        WorkerSpies t(probe);
        QSignalSpy state(&probe, &GCode::setLastState);

        probe.sendGcode(QString());
        QCOMPARE(t.recognised.count(), 1);
        QVERIFY(board->moving());
        QCOMPARE(board->resetCount(), 0);
        QCOMPARE(t.out.count(), 0);
        QCOMPARE(texts(state).value(0), QString("Run"));
        const QString warning = "The board is still running (Run): it carries on with the lines "
                                "it holds. Hold it or reset it here if it should not.";
        QVERIFY(texts(t.list).contains(warning));
        QCOMPARE(texts(t.msg).last(), warning);
        QCOMPARE(SimRig::withoutPolls(board->receivedBytes().mid(before.size())),
                 QByteArray("$I\r"));
    }

    // A device that is no Grbl board, or that says nothing: the first wait gives up
    // quietly and resets it; the second reports why and closes the port.
    void notABoardIsClosed_data()
    {
        QTest::addColumn<QByteArray>("banner"); // empty: the device stays silent
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("msg");
        const QString foreign = "Expecting Grbl version string. Unable to parse response.";
        const QString silent =
            "No data from COM port after connect. Expecting Grbl version string.";
        QTest::newRow("foreign device")
            << QByteArray("start") << QStringList({"start", foreign, "start"}) << foreign;
        QTest::newRow("no data") << QByteArray() << QStringList{silent} << silent;
    }

    void notABoardIsClosed()
    {
        QFETCH(QByteArray, banner);
        QFETCH(QStringList, shown);
        QFETCH(QString, msg);
        GCodeProbe probe;
        auto board = simfixture::open(probe);
        QVERIFY(board);
        if (banner.isEmpty())
            board->setMute(true);
        else
            board->setForeignBanner(banner);
        WorkerSpies t(probe);
        probe.sendGcode(QString());
        QCOMPARE(texts(t.out), QStringList{"(CTRL-X)"});
        QCOMPARE(texts(t.list), shown);
        QCOMPARE(texts(t.msg), QStringList{msg});
        QVERIFY(t.closedOnce());
        QVERIFY(!probe.port().isOpen());
        QCOMPARE(t.recognised.count(), 0);
    }

    // The reset byte cannot go out (the port's outgoing queue takes nothing):
    // reported, and the port is left open.
    void resetByteNotWritten()
    {
        GCodeProbe probe;
        auto board = simfixture::open(probe);
        QVERIFY(board);
        board->setSilentUntilReset(true);
        board->setWritesRefused(true);
        WorkerSpies t(probe);
        probe.sendGcode(QString());
        QCOMPARE(t.out.count(), 0); // nothing went out, so nothing is shown as sent
        QCOMPARE(texts(t.list), QStringList{"Sending to port failed"});
        QCOMPARE(texts(t.msg), QStringList{"Sending to port failed"});
        QCOMPARE(t.closed.count(), 0);
        QVERIFY(probe.port().isOpen());
        QCOMPARE(board->resetCount(), 0);
    }

    // The operator resets while the worker waits for the banner after CTRL-X.
    void operatorResetDuringWait()
    {
        GCodeProbe probe;
        auto board = simfixture::open(probe);
        QVERIFY(board);
        board->setSilentUntilReset(true);
        board->setReplyDelayMs(1500);
        connect(&probe, &GCode::trafficSent, &probe, [&probe] { probe.raiseReset(); });
        WorkerSpies t(probe);
        probe.sendGcode(QString());
        QCOMPARE(texts(t.list), QStringList{"Wait interrupted by user (startup)"});
        QCOMPARE(t.recognised.count(), 0);
        QCOMPARE(t.closed.count(), 0);
        QVERIFY(probe.port().isOpen());
    }

    // A board that was moving when the program connected: it says nothing, the
    // presence check resets it, and its alarm comes before the banner. The banner
    // is recognised all the same, the operator is told to unlock or home, and the
    // port stays open.
    void movingBoardAtConnect_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("alarm");
        QTest::newRow("0.9j") << "0.9j"
                              << "ALARM: Abort during cycle";
        QTest::newRow("1.1h") << "1.1h"
                              << "ALARM:3";
    }

    void movingBoardAtConnect()
    {
        QFETCH(QString, version);
        QFETCH(QString, alarm);
        std::shared_ptr<sim::GrblBoard> board = boardwire::bootedBoard(version);
        QVERIFY(board);
        boardwire::send(*board, "G1 X100 F100\r");
        QVERIFY(board->moving());
        board->setSilentUntilReset(true); // the next open resets nothing

        GCodeProbe probe;
        WorkerSpies t(probe);
        SerialLink::setDeviceFactory([&board](const QString &, qint32 rate) {
            return std::unique_ptr<SerialDevice>(new sim::SimDevice(board, rate));
        });
        probe.openPort("sim:grbl-" + version, "115200");
        sim::installSimulatedPorts();
        probe.sendGcode(QString());

        QCOMPARE(t.recognised.count(), 1);
        QVERIFY(probe.port().isOpen());
        QCOMPARE(t.closed.count(), 0);
        QStringList shown = texts(t.list);
        for (const QList<QVariant> &args : t.full)
            shown += args.at(0).toStringList();
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [&](const QString &l) { return l.startsWith(alarm); }),
                 qPrintable(shown.join('|')));
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [](const QString &l) {
                                 return l.contains("in alarm: unlock it ($X) or home it ($H)");
                             }),
                 qPrintable(shown.join('|')));
    }

    // On a slow line a read may end between the carriage return and the line feed
    // of a reply: the line feed still belongs to that line, and the worker keeps
    // reading whole replies and reports.
    void slowLineKeepsRepliesWhole()
    {
        sim::setSimulatedLineSpeedModelled(true);
        GCodeProbe probe;
        auto board = simfixture::open(probe, "sim:grbl-0.9j", "9600");
        QVERIFY(board);
        WorkerSpies t(probe);
        probe.sendGcode(QString());
        QVERIFY(probe.sendCommand("G0 X2"));
        probe.pollUntilIdle(false);
        sim::setSimulatedLineSpeedModelled(false);

        QCOMPARE(t.recognised.count(), 1);
        QCOMPARE(probe.port().lineEnding(), QString("\r\n"));
        QCOMPARE(probe.reported().state, QString("Idle"));
        QCOMPARE(probe.reported().machine.x, 2.0f);
        for (const QString &line : texts(t.list))
            QVERIFY2(!line.startsWith('\n'), qPrintable(line));
    }

    void shutdownDuringWait()
    {
        GCodeProbe probe;
        auto board = simfixture::open(probe);
        QVERIFY(board);
        probe.raiseShutdown();
        WorkerSpies t(probe);
        QString result;
        const std::int64_t start = platform::nowMs();
        QVERIFY(!probe.awaitBanner(result, 2, true));
        QCOMPARE(platform::nowMs(), start); // not a moment of the wait is spent
        QCOMPARE(t.list.count() + t.full.count() + t.msg.count(), 0);
        QVERIFY(probe.port().isOpen());
    }

    void waitOutcome_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("found");
        QTest::newRow("ok is not shown") << QByteArray("G21\r") << QStringList() << false;
        QTest::newRow("error shown")
            << QByteArray("G99\r") << QStringList{"error: Unsupported command"} << false;
        QTest::newRow("banner") << QByteArray("\x18") << QStringList{"Grbl 0.9j ['$' for help]"}
                                << true;
        QTest::newRow("an answer before the banner")
            << QByteArray("G99\r\x18")
            << QStringList{"error: Unsupported command", "Grbl 0.9j ['$' for help]"} << true;
    }

    // Answers (an aborted line's, say) do not end the wait: the banner does, or the
    // silence; what came decides the outcome and what the window shows. An error
    // there answers no line of a job: none counts.
    void waitOutcome()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, shown);
        QFETCH(bool, found);
        GCodeProbe probe;
        QVERIFY(simfixture::connect(probe));
        WorkerSpies t(probe);
        QCOMPARE(probe.port().write(sent.constData(), sent.size()), 1);
        QString result;
        QCOMPARE(probe.awaitBanner(result, 2, false), found);
        QStringList lines = texts(t.list);
        for (const QList<QVariant> &args : std::as_const(t.full))
            lines += args.at(0).toStringList();
        QCOMPARE(lines, shown);
        QCOMPARE(probe.job().errorCount(), 0);
        QVERIFY(probe.port().isOpen());
    }

    void versionRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("newer");
        QTest::newRow("0.7") << "Grbl 0.7 ['$' for help]" << false;
        QTest::newRow("0.8a") << "Grbl 0.8a ['$' for help]" << false;
        QTest::newRow("0.51") << "Grbl 0.51" << false;
        QTest::newRow("0.8c") << "Grbl 0.8c ['$' for help]" << true;
        QTest::newRow("0.9j") << "Grbl 0.9j ['$' for help]" << true;
        QTest::newRow("1.1f") << "Grbl 1.1f ['$' for help]" << true;
        QTest::newRow("0.7d") << "Grbl 0.7d" << true;
        QTest::newRow("0.50 bound") << "Grbl 0.50" << true;
        QTest::newRow("0.8 no suffix") << "Grbl 0.8" << false;
        QTest::newRow("grblHAL") << "GrblHAL 1.1f ['$' or '$HELP' for help]" << true;
        QTest::newRow("FluidNC") << "Grbl 3.7 [FluidNC 3.7.10 (wifi) '$' for help]" << true;
    }

    void versionRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, newer);
        GCodeProbe probe;
        probe.facts().generation = newer ? grbl::Generation::Early : grbl::Generation::V09;
        WorkerSpies t(probe);
        QVERIFY(probe.checkGrblVersion(text));
        QCOMPARE(probe.facts().newerProtocol(), newer);
        // Older boards get millimetre labels from the check; newer ones none.
        const QStringList labels = newer ? QStringList() : QStringList{"(mm)"};
        QCOMPARE(texts(t.unitsWork), labels);
        QCOMPARE(texts(t.unitsMachine), labels);
    }

    void versionRuleWithoutVersion()
    {
        GCodeProbe probe;
        probe.facts().generation = grbl::Generation::V09;
        QVERIFY(probe.checkGrblVersion("Grbl"));
        QVERIFY(probe.facts().newerProtocol());
        QVERIFY(!probe.checkGrblVersion("grbl 0.9j"));
        QVERIFY(!probe.checkGrblVersion("ok"));
    }

    void simulatedGenerations_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("newer");
        QTest::newRow("0.8a") << "sim:grbl-0.8a" << false;
        QTest::newRow("0.8c") << "sim:grbl-0.8c" << true;
        QTest::newRow("0.9j") << "sim:grbl-0.9j" << true;
        QTest::newRow("0.9j 4 axes") << "sim:grbl-0.9j-4axis" << true;
        QTest::newRow("1.1h") << "sim:grbl-1.1h" << true;
    }

    void simulatedGenerations()
    {
        QFETCH(QString, port);
        QFETCH(bool, newer);
        GCodeProbe probe;
        probe.facts().generation = newer ? grbl::Generation::Early : grbl::Generation::V09;
        QVERIFY(simfixture::connect(probe, port));
        QCOMPARE(probe.facts().newerProtocol(), newer);
    }

    void identification_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("room");
        // Only a 1.1-protocol board is asked for its build information.
        QTest::newRow("0.9j") << "sim:grbl-0.9j" << QByteArray("?\r$G\r$$\r$#\r") << "Grbl 0.9j"
                              << 126;
        QTest::newRow("1.1h") << "sim:grbl-1.1h" << QByteArray("$I\r?\r$G\r$$\r$#\r")
                              << "Grbl 1.1h (1.1h.20190825)" << 126;
    }

    // After the banner the board is identified for the window, and the preload room
    // follows the receive buffer it reports.
    void identification()
    {
        QFETCH(QString, port);
        QFETCH(QByteArray, sent);
        QFETCH(QString, description);
        QFETCH(int, room);
        GCodeProbe probe;
        probe.facts().preloadRoom = 1; // from a board before
        auto board = simfixture::open(probe, port);
        QVERIFY(board);
        QSignalSpy identified(&probe, &GCode::boardIdentified);
        probe.sendGcode(QString());
        QCOMPARE(SimRig::withoutPolls(board->receivedBytes()), sent);
        QCOMPARE(texts(identified), QStringList{description});
        QCOMPARE(probe.facts().preloadRoom, room);
        QVERIFY(!probe.workZero().sentSince);

        // A reset of the same board (as a stop ends) is not asked again.
        const char reset = grbl::resetByte;
        QCOMPARE(probe.port().write(&reset, 1), 1);
        QString banner;
        QVERIFY(probe.awaitBanner(banner, 2, false));
        QCOMPARE(SimRig::withoutPolls(board->receivedBytes()), sent + reset);
        QCOMPARE(texts(identified), QStringList({description, description}));
    }

    void boardPlayedOnTerminal_data()
    {
        QTest::addColumn<QByteArray>("first"); // what the board says before "$I"'s answer
        QTest::addColumn<QByteArray>("buildInfo");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("description");
        QTest::newRow("grblHAL, its banner")
            << QByteArray("GrblHAL 1.1f ['$' or '$HELP' for help]\r\n")
            << QByteArray("[VER:1.1f.20210608:]\r\n[OPT:VNMHS,35,1024,3,0]\r\n")
            << int(grbl::Firmware::GrblHAL) << 1022 << "GrblHAL 1.1f (1.1f.20210608)";
        // A board that prints no banner: its report answers the presence check.
        QTest::newRow("FluidNC, no banner")
            << QByteArray("<Idle|MPos:0.000,0.000,0.000|FS:0,0>\r\n")
            << QByteArray("[VER:3.7 FluidNC v3.7.10:]\r\n[OPT:PHS]\r\n")
            << int(grbl::Firmware::FluidNC) << 126 << "FluidNC 3.7.10 (3.7 FluidNC v3.7.10)";
    }

    // A board played by hand on a terminal, each answer as the board gives it:
    // recognised as a 1.1-protocol board, asked "$I", named by it, and its
    // receive buffer taken.
    void boardPlayedOnTerminal()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, buildInfo);
        QFETCH(int, firmware);
        QFETCH(int, room);
        QFETCH(QString, description);
        PtyPair pty;
        QVERIFY(pty.isValid());
        GCodeProbe probe;
        QSignalSpy identified(&probe, &GCode::boardIdentified);
        probe.openPort(pty.slavePath(), "115200");
        QVERIFY(probe.port().isOpen());
        HandPlayedBoard board(pty, first, "<Idle|MPos:0.000,0.000,0.000|Bf:35,1023|FS:0,0|H:0>\r\n",
                              {{"$I", buildInfo + "ok\r\n"},
                               {"$G", "[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]\r\nok\r\n"},
                               {"$$", "$10=1\r\n$13=0\r\nok\r\n"},
                               {"$#", "[G54:0.000,0.000,0.000]\r\nok\r\n"},
                               {"", "ok\r\n"}});

        probe.sendGcode(QString());
        QCOMPARE(board.received(), QByteArray("$I\r?\r$G\r$$\r$#\r"));
        QCOMPARE(probe.facts().generation, grbl::Generation::V11);
        QCOMPARE(int(probe.facts().firmware), firmware);
        QCOMPARE(probe.facts().preloadRoom, room);
        QCOMPARE(texts(identified), QStringList{description});
    }

    // The board's report units label both positions, whatever the options say.
    void announceUnits()
    {
        GCodeProbe probe;
        WorkerSpies t(probe);
        ControlParams options;
        options.useMMForManualCommands = false;
        probe.setOptions(options);
        options.useMMForManualCommands = true;
        probe.setOptions(options);
        QCOMPARE(texts(t.unitsWork), QStringList({"(mm)", "(mm)"}));
        QCOMPARE(texts(t.unitsMachine), QStringList({"(mm)", "(mm)"}));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
