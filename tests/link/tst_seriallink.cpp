#include "common/platformtime.h"
#include "link/grblprotocol.h"
#include "link/serialdevice.h"
#include "link/seriallink.h"
#include "sim/simdevice.h"
#include "sim/simports.h"
#include "support/countingdevice.h"
#include "support/ptypair.h"
#include "support/simfixture.h"
#include "support/testenv.h"

#include <QTest>

#include <chrono>
#include <thread>

namespace {

// Waits (real time) until the port has count bytes waiting: a pseudo-terminal
// hands bytes over asynchronously, and line-ending learning must see them whole.
bool waitForBytes(SerialLink &link, int count)
{
    for (int i = 0; i < 2000; ++i) {
        if (link.bytesAvailable() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

QByteArray readLineNow(SerialLink &link, int *result = nullptr)
{
    char buffer[grbl::maxReplyLength + 1];
    const int n = link.readLine(buffer, grbl::maxReplyLength);
    if (result)
        *result = n;
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

} // namespace

// The serial line: line settings, byte-by-byte writes, line cutting with the
// learned line ending; against the simulated board and a bare pseudo-terminal.
class TestSerialLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { simfixture::useVirtualClock(); }

    void baudRates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");
        QTest::newRow("115200") << "115200" << 115200;
        QTest::newRow("300") << "300" << 300;
        QTest::newRow("not a number") << "fast" << 9600;
        QTest::newRow("empty") << "" << 9600;
        QTest::newRow("14400 unsupported") << "14400" << 9600;
        QTest::newRow("trailing text") << "9600 baud" << 9600;
    }

    // The rate the board sees: unsupported texts still open, at 9600.
    void baudRates()
    {
        QFETCH(QString, text);
        QFETCH(int, rate);
        SerialLink link;
        QVERIFY(link.open("sim:grbl-0.9j", text));
        QCOMPARE(sim::GrblBoard::lastOpened()->baudRate(), rate);
    }

    // Without a pause a command leaves in one write; with one, byte by byte with
    // the pause after each, and urgent bytes may go in between.
    void writesWithBytePause_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("between");
        QTest::newRow("no pause") << 0 << 1 << 0;
        QTest::newRow("5 ms") << 5 << 4 << 3;
        QTest::newRow("20 ms") << 20 << 4 << 3;
    }

    void writesWithBytePause()
    {
        QFETCH(int, pauseMs);
        QFETCH(int, writes);
        QFETCH(int, between);
        int deviceWrites = 0;
        SerialLink::setDeviceFactory([&](const QString &name, qint32 rate) {
            return std::unique_ptr<SerialDevice>(
                new CountingDevice(sim::openSimulatedDevice(name, rate), deviceWrites));
        });
        SerialLink link;
        auto board = simfixture::openLink(link);
        sim::installSimulatedPorts();
        QVERIFY(board);
        link.setBytePause(pauseMs);
        const QByteArray before = board->receivedBytes();
        deviceWrites = 0;
        int calls = 0;
        const std::int64_t start = platform::nowMs();
        QCOMPARE(link.write("G21\r", 4, [&] { ++calls; }), 1);
        QCOMPARE(platform::nowMs() - start, 4 * pauseMs);
        QCOMPARE(deviceWrites, writes);
        QCOMPARE(calls, between);
        QCOMPARE(board->receivedBytes().mid(before.size()), QByteArray("G21\r"));
        QCOMPARE(simfixture::readLine(link), QByteArray("ok\r\n"));
    }

    void writeEdgeCases()
    {
        SerialLink link;
        QCOMPARE(link.write("?", 1), 0); // no port
        auto board = simfixture::openLink(link);
        QVERIFY(board);
        const QByteArray before = board->receivedBytes();
        const std::int64_t start = platform::nowMs();
        QCOMPARE(link.write("x", 0), 1);
        QCOMPARE(link.write("x", -3), 1);
        QCOMPARE(board->receivedBytes(), before);
        QCOMPARE(platform::nowMs(), start);
        // An outgoing queue that takes nothing fails the write; the port stays open.
        board->setWritesRefused(true);
        QCOMPARE(link.write("?", 1), 0);
        QCOMPARE(board->receivedBytes(), before);
        QVERIFY(link.isOpen());
        QVERIFY(!link.lost());
        board->setWritesRefused(false);
        board->vanish();
        QCOMPARE(link.write("?", 1), 0);
        QVERIFY(link.lost());
    }

    // A vanished device reports one read error, then counts as closed instead of
    // failing every poll for ever.
    void vanishedDevice()
    {
        SerialLink link;
        auto board = simfixture::openLink(link);
        QVERIFY(board);
        board->vanish();
        int n = 0;
        readLineNow(link, &n);
        QVERIFY(n < 0);
        QVERIFY(!link.isOpen());
        readLineNow(link, &n);
        QCOMPARE(n, 0);
    }

    void openFailureAndClose()
    {
        SerialLink link;
        QVERIFY(!link.open(testenv::missingDevice(), "9600"));
        QVERIFY(!link.isOpen());
        QVERIFY(!link.open("sim:grbl-9.9z", "9600"));
        QVERIFY(!link.isOpen());
        QVERIFY(link.open("sim:grbl-0.8c", "9600"));
        QVERIFY(link.isOpen());
        link.close();
        QVERIFY(!link.isOpen());
        char buffer[8];
        QCOMPARE(link.read(buffer, 8), 0);
        QCOMPARE(link.readLine(buffer, 8), 0);
    }

    void lineEndingLearning_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QByteArray>("laterLine");
        QTest::addColumn<QString>("learned"); // the ending known after both reads
        QTest::newRow("CR LF") << QByteArray("Grbl 0.9j\r\n") << QByteArray("Grbl 0.9j\r\n")
                               << "\r\n"
                               << QByteArray("ok\r\n") << QByteArray("ok\r\n") << "\r\n";
        // A slow line splits the pair between two reads: the line ends at its
        // carriage return, and the line feed that follows belongs to it.
        QTest::newRow("CR LF split") << QByteArray("ok\r") << QByteArray("ok\r") << "\r"
                                     << QByteArray("\nok\r\n") << QByteArray("ok\r\n") << "\r\n";
        QTest::newRow("CR alone") << QByteArray("ok\r") << QByteArray("ok\r") << "\r"
                                  << QByteArray("ok\r") << QByteArray("ok\r") << "\r";
        // Each line feed ends a line: the second one an empty line.
        QTest::newRow("two LF") << QByteArray("ok\n\n") << QByteArray("ok\n") << "\n"
                                << QByteArray() << QByteArray("\n") << "\n";
        QTest::newRow("LF then text") << QByteArray("ok\nGrbl\r\n") << QByteArray("ok\n") << "\n"
                                      << QByteArray() << QByteArray("Grbl\r\n") << "\n";
        // A line feed and a carriage return are two line ends, not one.
        QTest::newRow("LF CR") << QByteArray("a\n\rb\n\r") << QByteArray("a\n") << "\n"
                               << QByteArray() << QByteArray("\r") << "\n";
    }

    // Through a pseudo-terminal, so the bytes are exactly what a board could send.
    void lineEndingLearning()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, line);
        QFETCH(QString, ending);
        QFETCH(QByteArray, later);
        QFETCH(QByteArray, laterLine);
        QFETCH(QString, learned);
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        QVERIFY(link.open(pty.slavePath(), "115200"));
        QVERIFY(pty.send(first));
        QVERIFY(waitForBytes(link, first.size()));
        QCOMPARE(readLineNow(link), line);
        QCOMPARE(link.lineEnding(), ending);
        QVERIFY(pty.send(later));
        const int rest = first.size() - line.size() + later.size();
        QVERIFY(waitForBytes(link, rest));
        QCOMPARE(readLineNow(link), laterLine);
        QCOMPARE(link.lineEnding(), learned);
        // Kept across closing and reopening.
        link.close();
        QVERIFY(link.open(pty.slavePath(), "115200"));
        QCOMPARE(link.lineEnding(), learned);
    }

    // No line end: nothing is learned or returned, and nothing is consumed.
    void incompleteLineWaits()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        QVERIFY(link.open(pty.slavePath(), "115200"));
        QVERIFY(pty.send("Grbl 0."));
        QVERIFY(waitForBytes(link, 7));
        int n = -1;
        readLineNow(link, &n);
        QCOMPARE(n, 0);
        QVERIFY(link.lineEnding().isEmpty());
        QCOMPARE(link.bytesAvailable(), 7);
        QVERIFY(pty.send("9j\r\nok\r\n"));
        QVERIFY(waitForBytes(link, 15));
        QCOMPARE(readLineNow(link), QByteArray("Grbl 0.9j\r\n"));
        QCOMPARE(readLineNow(link), QByteArray("ok\r\n"));
    }

    // Bytes that fill the whole read buffer without a line end (noise at a wrong
    // baud rate) are cut there, and the rest of that line is dropped as it comes,
    // so that it cannot hold up the lines behind it for good. A line that just fits
    // keeps the line feed of its ending out of the next line.
    void overlongLineIsCut()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        QVERIFY(link.open(pty.slavePath(), "115200"));
        const QByteArray noise(grbl::maxReplyLength + 50, 'x');
        QVERIFY(pty.send(noise));
        QVERIFY(waitForBytes(link, noise.size()));
        char buffer[grbl::maxReplyLength];
        bool cut = false;
        QCOMPARE(link.readLine(buffer, grbl::maxReplyLength, &cut), grbl::maxReplyLength);
        QVERIFY(cut);
        QCOMPARE(QByteArray(buffer, grbl::maxReplyLength), noise.left(grbl::maxReplyLength));
        int n = -1;
        readLineNow(link, &n);
        QCOMPARE(n, 0);
        const QByteArray fits(grbl::maxReplyLength - 1, 'y');
        const QByteArray rest = "more noise\r\n" + fits + "\r\nok\r\n";
        QVERIFY(pty.send(rest));
        QVERIFY(waitForBytes(link, rest.size()));
        QCOMPARE(link.readLine(buffer, grbl::maxReplyLength, &cut), grbl::maxReplyLength);
        QVERIFY(!cut);
        QCOMPARE(QByteArray(buffer, grbl::maxReplyLength), fits + "\r");
        QCOMPARE(readLineNow(link), QByteArray("ok\r\n"));
    }

    // A command leaves in one write and arrives whole and in order on a real terminal.
    void writesThroughTerminal()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialLink link;
        QVERIFY(link.open(pty.slavePath(), "115200"));
        const QByteArray command = "G1 X1.5 F300\r";
        QCOMPARE(link.write(command.constData(), command.size()), 1);
        QCOMPARE(pty.receive(command.size()), command);
        char buffer[16];
        QCOMPARE(link.read(buffer, 16), 0);
        QVERIFY(pty.send("ok\r\n"));
        QVERIFY(waitForBytes(link, 4));
        QCOMPARE(link.read(buffer, 16), 4);
        QCOMPARE(QByteArray(buffer, 4), QByteArray("ok\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
