#include "common/metatypes.h"
#include "common/platformtime.h"
#include "sim/ptyserver.h"
#include "support/jobfile.h"
#include "support/simfixture.h"
#include "support/simrig.h"
#include "support/spyargs.h"
#include "support/workerspies.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QString lostMessage(const QString &portName)
{
    return QStringLiteral(
               "Lost the connection to COM port %1 (device unplugged?). The port is closed.")
        .arg(portName);
}

} // namespace

// The device vanishes under an open port (USB cable pulled): the operator is told
// once, the link counts as closed, the window gets its closed report, and a
// running job ends interrupted instead of waiting out its time-outs.
class TestLostPort : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString writeJob(int lines)
    {
        return jobfile::write(dir.filePath(QStringLiteral("job%1.gcode").arg(lines)),
                              jobfile::numberedMoves(lines));
    }

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    // Unplugged between commands: the idle timer finds it. Afterwards the port is
    // closed for good, commands fail without new messages, and opening again works.
    void whileIdle()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        WorkerSpies w(g);
        board->vanish();

        g.tick();
        QCOMPARE(texts(w.list), QStringList{lostMessage("sim:grbl-0.9j")});
        QCOMPARE(texts(w.msg), QStringList{lostMessage("sim:grbl-0.9j")});
        QVERIFY(w.closedOnce());
        QVERIFY(!g.port().isOpen());

        g.tick();
        QVERIFY(!g.transmitCommand("G0 X1", false, -1, false, 0));
        QCOMPARE(w.list.count(), 1);
        QCOMPARE(w.closed.count(), 1);

        QVERIFY(simfixture::connect(g));
        QVERIFY(g.transmitCommand("G0 X1", false, -1, false, 0));
        g.closePort(false);
        QVERIFY(!g.transmitCommand("G0 X1", false, -1, false, 0));
        QVERIFY(texts(w.list).contains("Port not available yet"));
    }

    // Unplugged while a window command waits for its answer: the wait ends at once
    // (not after the default wait of 200 s), with no "Wait for ok failed".
    void duringCommand()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        board->setReplyDelayMs(1000);
        WorkerSpies w(g);
        connect(
            &g, &GCode::trafficSent, this, [&] { board->vanish(); }, Qt::DirectConnection);

        const std::int64_t start = platform::nowMs();
        g.sendGcode("M03");
        QVERIFY(platform::nowMs() - start < 2000);
        QCOMPARE(texts(w.out), QStringList{"M03"});
        QCOMPARE(texts(w.list), QStringList{lostMessage("sim:grbl-0.9j")});
        QVERIFY(!texts(w.msg).contains("Wait for ok failed"));
        QVERIFY(w.closedOnce());
        QVERIFY(!g.port().isOpen());
    }

    // Unplugged while the wait is already reading the port for the answer: the
    // failed read ends the wait at once instead of polling a dead port until the
    // time-out.
    void duringWaitForAnswer()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        board->setReplyDelayMs(5000);
        WorkerSpies w(g);
        std::int64_t echoedAt = -1;
        connect(
            &g, &GCode::trafficSent, this,
            [&] {
                echoedAt = platform::nowMs();
                board->vanishAfterMs(500);
            },
            Qt::DirectConnection);

        g.sendGcode("M03");
        QVERIFY(echoedAt >= 0);
        QVERIFY(platform::nowMs() - echoedAt < 1000);
        QVERIFY(SimRig::withoutPolls(board->receivedBytes()).endsWith("M03\r"));
        QCOMPARE(texts(w.list), QStringList{lostMessage("sim:grbl-0.9j")});
        QVERIFY(!texts(w.msg).contains("Wait for ok failed"));
        QVERIFY(w.closedOnce());
    }

    // Unplugged before the banner was read: no reset byte is tried on a dead port.
    void duringPresenceCheck()
    {
        GCodeProbe g;
        auto board = simfixture::open(g);
        QVERIFY(board);
        WorkerSpies w(g);
        board->vanish();

        g.sendGcode(QString());
        QCOMPARE(texts(w.list), QStringList{lostMessage("sim:grbl-0.9j")});
        QCOMPARE(w.out.count(), 0);
        QVERIFY(w.closedOnce());
        QCOMPARE(w.recognised.count(), 0);
    }

    void duringJob_data()
    {
        QTest::addColumn<bool>("preload");
        QTest::newRow("wait-for-ok") << false;
        QTest::newRow("preload") << true;
    }

    // Unplugged at line 4 of 10: the job ends as interrupted, never with a success
    // summary, the clock stops, and the window gets the closed report only.
    void duringJob()
    {
        QFETCH(bool, preload);
        GCodeProbe g;
        g.options().aggressivePreload = preload;
        auto board = simfixture::connect(g);
        QVERIFY(board);
        WorkerSpies w(g);
        QSignalSpy timer(&g, &GCode::resetTimer);
        QSignalSpy progress(&g, &GCode::setProgress);
        connect(
            &g, &GCode::setVisCurrLine, this,
            [&](int line) {
                if (line == 4)
                    board->vanish();
            },
            Qt::DirectConnection);

        const std::int64_t start = platform::nowMs();
        g.sendFile(writeJob(10));
        QVERIFY(platform::nowMs() - start < 30000);

        const QStringList list = texts(w.list);
        QCOMPARE(list.count(lostMessage("sim:grbl-0.9j")), 1);
        // The summary says how far the job got: as far as the board received it (in
        // preload mode lines may still wait to go out together), never further. Line 4
        // never went out, so a resume starts with it at the latest.
        int received = 0;
        for (const QByteArray &line : SimRig::withoutPolls(board->receivedBytes()).split('\r'))
            received += line.startsWith("G1 ") ? 1 : 0;
        QVERIFY(received <= 3);
        if (!preload)
            QCOMPARE(received, 3);
        const qsizetype summary = list.indexOf("Process interrupted.");
        QVERIFY(summary > 0);
        const QString reached = received == 0
                                    ? QString("Stopped before line 1 of 10.")
                                    : QString("Stopped after line %1 of 10").arg(received);
        QVERIFY2(std::any_of(list.begin() + summary, list.end(),
                             [&](const QString &l) { return l.startsWith(reached); }),
                 qPrintable(list.join('|')));
        // Nothing can be sent on the lost link to halt what the board holds: said so.
        if (received > 0)
            QCOMPARE(list.at(summary + 1),
                     QString("Nothing could be sent to the board to stop the machine: it may "
                             "still run what the board holds. Stop it at the machine."));
        for (const QString &line : list) {
            QVERIFY2(!line.startsWith("Code sent successfully"), qPrintable(line));
            QVERIFY2(!line.startsWith("Job incomplete"), qPrintable(line));
            QVERIFY2(line != "Wait for ok failed" && line != "Port not available yet",
                     qPrintable(line));
        }
        QVERIFY(w.closedOnce());
        QVERIFY(timer.count() >= 2);
        QCOMPARE(timer.last().at(0).toBool(), false);
        QVERIFY(progress.last().at(0).toInt() < 100);
        int jobLines = 0;
        for (const QByteArray &line : board->linesRun())
            jobLines += line.startsWith("G1 ") ? 1 : 0;
        QVERIFY(jobLines <= 3);
    }

    // The real serial path: the pseudo-terminal closes under the open port, and the
    // idle timer turns the device error into the closed report.
    void terminalCloses()
    {
        platform::setTimeScale(20);
        sim::GrblBoard::Options options;
        options.bootDelayMs = 200;
        auto board = sim::GrblBoard::create(options);
        sim::PtyServer server(board);
        QVERIFY2(server.open(), qPrintable(server.errorString()));
        server.start();

        GCodeProbe g;
        QSignalSpy recognised(&g, &GCode::boardRecognised);
        g.openPort(server.devicePath(), "115200");
        g.sendGcode(QString());
        QCOMPARE(recognised.count(), 1);
        WorkerSpies w(g);

        board->vanish();
        for (int i = 0; i < 500 && w.closed.isEmpty(); ++i) {
            g.tick();
            platform::sleepMs(10);
        }
        QVERIFY(w.closedOnce());
        QCOMPARE(texts(w.list).count(lostMessage(server.devicePath())), 1);
        QVERIFY(!g.port().isOpen());
        server.stop();
        simfixture::useVirtualClock();
    }
};

QTEST_GUILESS_MAIN(TestLostPort)
#include "tst_lostport.moc"
