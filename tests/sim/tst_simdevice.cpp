#include "common/platformtime.h"
#include "link/serialdevice.h"
#include "sim/grblboard.h"
#include "sim/simdevice.h"
#include "support/simfixture.h"

#include <QTest>

#include <chrono>
#include <thread>

using sim::GrblBoard;

namespace {

const QByteArray bannerEnd = "help]\r\n";

// A board of the catalogue behind its device, its banner read.
std::unique_ptr<SerialDevice> bootedDevice(std::shared_ptr<GrblBoard> &board,
                                           qint32 baudRate = 115200)
{
    std::unique_ptr<SerialDevice> device =
        simfixture::openDevice(board, QStringLiteral("sim:grbl-0.9j"), baudRate);
    if (!simfixture::readUntil(*device, bannerEnd).endsWith(bannerEnd))
        return nullptr;
    return device;
}

bool write(SerialDevice &device, const QByteArray &bytes)
{
    return device.write(bytes.constData(), bytes.size()) == bytes.size();
}

} // namespace

// The simulated board's device as the serial link uses it: waits that end the
// moment the board has something to say, and a line that can carry bytes at the
// speed of a real one. On the virtual clock, so every time is exact.
class TestSimDevice : public QObject
{
    Q_OBJECT

public:
    enum class Board {
        ReplyDelayed,
        Mute,
        PlannerFull,
        Booting,
        Vanishing,
        LinkClosing,
        LinkStalling
    };
    Q_ENUM(Board)

private slots:
    void initTestCase() { simfixture::useVirtualClock(); }
    // A row that runs on the real clock, or models the line, leaves neither to the
    // rows after it, even when it fails half-way.
    void cleanup()
    {
        sim::setSimulatedLineSpeedModelled(false);
        simfixture::useVirtualClock();
    }

    void waitEndsAtNextEvent_data()
    {
        QTest::addColumn<Board>("setup");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<int>("elapsedMs");
        QTest::newRow("reply due in 3 ms") << Board::ReplyDelayed << 100 << true << 3;
        QTest::newRow("silent board: the deadline") << Board::Mute << 250 << false << 250;
        // 17 moves fill the planner; an 18th is answered when the first one ends:
        // 1 mm from rest to rest at 10 mm/s^2 takes 632.5 ms.
        QTest::newRow("line waiting for the planner") << Board::PlannerFull << 1000 << true << 633;
        QTest::newRow("banner after the boot pause") << Board::Booting << 5000 << true << 1000;
        QTest::newRow("device vanishing") << Board::Vanishing << 1000 << false << 40;
        // The link drops under a waiting reply: closed, the device fails then; stalled,
        // the wait runs out with the device still open.
        QTest::newRow("link closing") << Board::LinkClosing << 1000 << false << 40;
        QTest::newRow("link stalling") << Board::LinkStalling << 250 << false << 250;
    }

    void waitEndsAtNextEvent()
    {
        QFETCH(Board, setup);
        QFETCH(int, waitMs);
        QFETCH(bool, ready);
        QFETCH(int, elapsedMs);
        std::shared_ptr<GrblBoard> board;
        std::unique_ptr<SerialDevice> device;
        if (setup == Board::Booting) {
            device = simfixture::openDevice(board);
        } else {
            device = bootedDevice(board);
            QVERIFY(device);
        }
        const std::int64_t start = platform::nowMs();
        switch (setup) {
        case Board::ReplyDelayed:
            board->setReplyDelayMs(3);
            QVERIFY(write(*device, "G21\r"));
            break;
        case Board::Mute:
            board->setMute(true);
            QVERIFY(write(*device, "G21\r"));
            break;
        case Board::PlannerFull: {
            QByteArray moves;
            for (int n = 0; n < 18; ++n)
                moves += n % 2 == 0 ? "G1 X1 F600\r" : "G1 X0\r";
            QVERIFY(write(*device, moves));
            QCOMPARE(simfixture::readUntil(*device, "all", 0).count("ok"), 17);
            break;
        }
        case Board::Booting:
            break;
        case Board::Vanishing:
            board->vanishAfterMs(40);
            break;
        case Board::LinkClosing:
        case Board::LinkStalling:
            board->setReplyDelayMs(60);
            board->dropLinkAfterMs(40, setup == Board::LinkClosing ? GrblBoard::LinkDrop::Close
                                                                   : GrblBoard::LinkDrop::Stall);
            QVERIFY(write(*device, "G21\r"));
            break;
        }
        QCOMPARE(device->waitForReadyRead(waitMs), ready);
        QCOMPARE(platform::nowMs() - start, elapsedMs);
        QCOMPARE(device->failed(), setup == Board::Vanishing || setup == Board::LinkClosing);
    }

    // Bytes that another thread hands straight to the board end a wait in real
    // time long before its deadline: a status request answered at once, or a line
    // on a modelled line whose answer comes only after both have crossed it.
    void waitWokenByAnotherThread_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("status at once") << 0 << QByteArray("?") << QByteArray("<Idle,");
        QTest::newRow("line at 9600 baud") << 9600 << QByteArray("G21\r") << QByteArray("ok\r\n");
    }

    void waitWokenByAnotherThread()
    {
        QFETCH(int, baud);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answer);
        platform::setTimeScale(1);
        GrblBoard::Options options;
        options.bootDelayMs = 0;
        options.baud = baud;
        auto board = GrblBoard::create(options);
        sim::SimDevice device(board, 115200);
        QVERIFY(simfixture::readUntil(device, bannerEnd).endsWith(bannerEnd));
        std::thread other([&board, &bytes] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            board->receive(bytes.constData(), bytes.size());
        });
        const auto start = std::chrono::steady_clock::now();
        const QByteArray got = simfixture::readUntil(device, "\n", 5000);
        const auto waited = std::chrono::steady_clock::now() - start;
        other.join();
        QVERIFY(got.startsWith(answer));
        QVERIFY(waited < std::chrono::milliseconds(2500));
    }

    // Ten bit times a byte in both directions: the 28 bytes of the banner after the
    // boot pause, and "G21\r" out and "ok\r\n" back, which the host sees arrive
    // byte by byte on a slow line.
    void lineSpeed_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bannerMs");
        QTest::addColumn<int>("roundTripMs");
        QTest::addColumn<int>("firstSeen");
        QTest::newRow("300") << 300 << 1934 << 267 << 1;
        QTest::newRow("9600") << 9600 << 1030 << 9 << 1;
        QTest::newRow("115200") << 115200 << 1003 << 1 << 4;
    }

    void lineSpeed()
    {
        QFETCH(int, baud);
        QFETCH(int, bannerMs);
        QFETCH(int, roundTripMs);
        QFETCH(int, firstSeen);
        sim::setSimulatedLineSpeedModelled(true);
        std::shared_ptr<GrblBoard> board;
        std::int64_t start = platform::nowMs();
        auto device = simfixture::openDevice(board, QStringLiteral("sim:grbl-0.9j"), baud);
        QCOMPARE(simfixture::readUntil(*device, bannerEnd),
                 QByteArray("\r\nGrbl 0.9j ['$' for help]\r\n"));
        QCOMPARE(platform::nowMs() - start, bannerMs);

        start = platform::nowMs();
        QVERIFY(write(*device, "G21\r"));
        QVERIFY(device->waitForReadyRead(1000));
        QCOMPARE(device->bytesAvailable(), firstSeen);
        QCOMPARE(simfixture::readUntil(*device, "\n"), QByteArray("ok\r\n"));
        QCOMPARE(platform::nowMs() - start, roundTripMs);
    }

    // 40 short moves written at once. Over a fast line they arrive faster than the
    // planner empties, the receive buffer fills behind the blocked parser and the
    // rest is lost; over a slow line the moves finish as fast as lines come in.
    void burstOverflowsOnlyWhenLineOutrunsPlanner_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("115200") << 115200 << true;
        QTest::newRow("300") << 300 << false;
    }

    void burstOverflowsOnlyWhenLineOutrunsPlanner()
    {
        QFETCH(int, baud);
        QFETCH(bool, overflows);
        sim::setSimulatedLineSpeedModelled(true);
        std::shared_ptr<GrblBoard> board;
        auto device = bootedDevice(board, baud);
        QVERIFY(device);
        QByteArray burst;
        for (int n = 1; n <= 40; ++n)
            burst += "G1 X" + QByteArray::number(n) + " F3000\r";
        QVERIFY(write(*device, burst));
        const QByteArray replies = simfixture::readUntil(*device, "never", 60000);
        QCOMPARE(board->overflowed(), overflows);
        QCOMPARE(replies.count("ok") == 40, !overflows);
    }
};

QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
