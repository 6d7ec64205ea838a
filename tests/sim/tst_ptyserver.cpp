#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "sim/grblboard.h"
#include "sim/ptyserver.h"
#include "support/gcodeprobe.h"
#include "support/simfixture.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The whole real serial path: QSerialPort on a pseudo-terminal, commands written
// whole, lines read without an event loop, the simulated board at the other end.
class TestPtyServer : public QObject
{
    Q_OBJECT

    std::shared_ptr<sim::GrblBoard> makeBoard()
    {
        sim::GrblBoard::Options options;
        options.bootDelayMs = 200;
        auto board = sim::GrblBoard::create(options);
        board->setTap(true);
        return board;
    }

private slots:
    // Real pauses, twenty times shorter: the terminal hands bytes over in real time.
    void initTestCase() { platform::setTimeScale(20); }

    void workerFindsBoardOnTerminal()
    {
        auto board = makeBoard();
        sim::PtyServer server(board);
        QTemporaryDir dir;
        const QString link = dir.filePath("grbl");
        QVERIFY2(server.open(link), qPrintable(server.errorString()));
        QVERIFY(QFileInfo(link).isSymLink());
        server.start();

        GCodeProbe probe;
        QSignalSpy recognised(&probe, &GCode::boardRecognised);
        QSignalSpy opened(&probe, &GCode::portIsOpen);
        probe.openPort(link, "115200");
        QCOMPARE(opened.count(), 1);
        probe.sendGcode(QString());
        QCOMPARE(recognised.count(), 1);
        QVERIFY(probe.facts().newerProtocol());
        QCOMPARE(probe.port().lineEnding(), QString("\r\n"));

        // The units check, with the idle status polls among it: how many polls go
        // out depends on how long the check took.
        const QByteArray presence = board->receivedBytes();
        QVERIFY(presence.startsWith('?'));
        // The units check and the offsets.
        QCOMPARE(QByteArray(presence).replace('?', QByteArray()), QByteArray("\r$G\r$$\r$#\r"));
        QCOMPARE(probe.port().write("?\r", 2), 1);
        // The report, and another before it for each poll of the worker's still on
        // its way; then the ok of the line.
        const QByteArray report("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>\r\n");
        QCOMPARE(simfixture::readLine(probe.port()), report);
        QByteArray line = simfixture::readLine(probe.port());
        while (line == report)
            line = simfixture::readLine(probe.port());
        QCOMPARE(line, QByteArray("ok\r\n"));
        QCOMPARE(board->receivedBytes().mid(presence.size()).replace('?', QByteArray()),
                 QByteArray("\r"));

        server.stop();
        probe.closePort(false);
    }

    // A modelled line through the terminal: the settings listing arrives whole and
    // in order, and no sooner than a 9600-baud line can carry it and its request.
    void modelledLineThroughTerminal()
    {
        sim::GrblBoard::Options options;
        options.bootDelayMs = 0;
        options.baud = 9600;
        sim::PtyServer server(sim::GrblBoard::create(options));
        QVERIFY2(server.open(), qPrintable(server.errorString()));
        server.start();
        SerialLink link;
        QVERIFY(link.open(server.devicePath(), "9600"));
        QVERIFY(simfixture::readUntil(link, "help]\r\n").endsWith("help]\r\n"));

        const std::int64_t start = platform::nowMs();
        QCOMPARE(link.write("$$\r", 3), 1);
        const QByteArray listing = simfixture::readUntil(link, "ok\r\n", 60000);
        const std::int64_t took = platform::nowMs() - start;
        QVERIFY(listing.startsWith("$0=10 (step pulse, usec)\r\n"));
        QVERIFY(listing.endsWith("$132=200.000 (z max travel, mm)\r\nok\r\n"));
        QCOMPARE(listing.count('\n'), 32);
        const std::int64_t lineMs = (3 + listing.size()) * 10000 / 9600;
        QVERIFY2(took >= lineMs, qPrintable(QString("%1 ms for %2").arg(took).arg(lineMs)));
    }

    // The terminal closes under the worker: one read error, then the port counts as
    // closed instead of failing every poll.
    void vanishingTerminal()
    {
        auto board = makeBoard();
        sim::PtyServer server(board);
        QVERIFY2(server.open(), qPrintable(server.errorString()));
        server.start();
        SerialLink link;
        QVERIFY(link.open(server.devicePath(), "9600"));
        QCOMPARE(simfixture::readLine(link), QByteArray("\r\n"));
        board->vanish();
        char buffer[grbl::maxReplyLength + 1];
        int n = 0;
        for (int i = 0; i < 500 && n >= 0; ++i) {
            n = link.readLine(buffer, grbl::maxReplyLength);
            platform::sleepMs(10);
        }
        QVERIFY(n < 0);
        QVERIFY(!link.isOpen());
        QCOMPARE(link.write("?", 1), 0);
    }
};

QTEST_GUILESS_MAIN(TestPtyServer)
#include "tst_ptyserver.moc"
