#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "sim/networkserver.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>

using sim::GrblBoard;

namespace {

std::shared_ptr<GrblBoard> makeBoard(const QString &version)
{
    GrblBoard::Options options;
    options.version = version;
    options.bootDelayMs = 200;
    auto board = GrblBoard::create(options);
    board->setTap(true);
    return board;
}

// A client on the loopback address, connected.
std::unique_ptr<QTcpSocket> connectTo(const sim::NetworkServer &server)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.port());
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

// What arrives until it ends with `end`, the connection closes or 5 s pass.
QByteArray readUntil(QTcpSocket &socket, const QByteArray &end)
{
    QByteArray got;
    while (!got.endsWith(end)) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(5000))
            break;
        got += socket.readAll();
    }
    return got;
}

QByteArray ask(QTcpSocket &socket, const QByteArray &bytes, const QByteArray &end = "ok\r\n")
{
    socket.write(bytes);
    return readUntil(socket, end);
}

} // namespace

// A simulated board on a TCP port, through a client as the program's network
// device will be: one client at a time, the port's opening and closing as a
// client comes and goes, links that drop. Real pauses, twenty times shorter.
class TestNetworkServer : public QObject
{
    Q_OBJECT

public:
    enum class Drop { ClosedAtLine, StalledAtLine, ClosedInTime };
    Q_ENUM(Drop)

private slots:
    void initTestCase() { platform::setTimeScale(20); }

    // The board boots when a client connects; a second client is told the board is
    // taken and closed, while the first is served on.
    void oneClientAtATime()
    {
        sim::NetworkServer server(makeBoard("0.9j"));
        QVERIFY2(server.start(QHostAddress::LocalHost, 0), qPrintable(server.errorString()));
        QVERIFY(server.port() != 0);
        auto first = connectTo(server);
        QVERIFY(first);
        QCOMPARE(readUntil(*first, "help]\r\n"), QByteArray("\r\nGrbl 0.9j ['$' for help]\r\n"));

        auto second = connectTo(server);
        QVERIFY(second);
        QCOMPARE(readUntil(*second, "\n"), QByteArray("[Busy: one client at a time]\r\n"));
        QVERIFY(second->state() == QAbstractSocket::UnconnectedState ||
                second->waitForDisconnected(5000));

        QCOMPARE(ask(*first, "?$G\r"),
                 QByteArray("<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>\r\n"
                            "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]\r\nok\r\n"));
    }

    // FluidNC sends nothing when a client connects and runs on when it leaves: the
    // next client finds the move still running, then done.
    void boardRunsOnBetweenClients()
    {
        auto board = makeBoard("fluidnc");
        sim::NetworkServer server(board);
        QVERIFY(server.start(QHostAddress::LocalHost, 0));
        auto first = connectTo(server);
        QVERIFY(first);
        QVERIFY(!first->waitForReadyRead(50));
        QVERIFY(ask(*first, "?", ">\r\n").startsWith("<Idle|MPos:0.000,0.000,0.000|"));
        QCOMPARE(ask(*first, "G1 X10 F600\r"), QByteArray("ok\r\n"));
        first->disconnectFromHost();
        first.reset();

        auto second = connectTo(server);
        QVERIFY(second);
        QVERIFY(ask(*second, "?", ">\r\n").startsWith("<Run|"));
        while (board->moving())
            QTest::qWait(10);
        QVERIFY(ask(*second, "?", ">\r\n").startsWith("<Idle|MPos:10.000,0.000,0.000|"));
    }

    // The link drops with "G91", the second line, or 100 ms into the connection:
    // what came before arrives, nothing after; the connection closes or stays open
    // and silent; the board has run the line and serves the next client.
    void droppedLink_data()
    {
        QTest::addColumn<Drop>("drop");
        QTest::newRow("closed at a line") << Drop::ClosedAtLine;
        QTest::newRow("stalled at a line") << Drop::StalledAtLine;
        QTest::newRow("closed in time") << Drop::ClosedInTime;
    }

    void droppedLink()
    {
        QFETCH(Drop, drop);
        auto board = makeBoard("1.1h");
        sim::NetworkServer server(board);
        QVERIFY(server.start(QHostAddress::LocalHost, 0));
        const auto second = [](int n, const QByteArray &) {
            return n == 2;
        };
        switch (drop) {
        case Drop::ClosedAtLine:
            board->setDropLinkRule(second, GrblBoard::LinkDrop::Close);
            break;
        case Drop::StalledAtLine:
            board->setDropLinkRule(second, GrblBoard::LinkDrop::Stall);
            break;
        case Drop::ClosedInTime:
            board->dropLinkAfterMs(2000, GrblBoard::LinkDrop::Close);
            break;
        }
        auto client = connectTo(server);
        QVERIFY(client);
        QVERIFY(readUntil(*client, "help]\r\n").endsWith("help]\r\n"));
        if (drop == Drop::ClosedInTime) {
            QCOMPARE(ask(*client, "G21\r"), QByteArray("ok\r\n"));
            QVERIFY(client->waitForDisconnected(5000));
            QCOMPARE(board->linesRun(), QByteArrayList{"G21"});
        } else {
            QCOMPARE(ask(*client, "G21\rG91\r$G\r"), QByteArray("ok\r\n"));
            const bool closed = drop == Drop::ClosedAtLine;
            QCOMPARE(client->waitForDisconnected(closed ? 5000 : 100), closed);
            QVERIFY(client->readAll().isEmpty());
            QCOMPARE(board->linesRun(), QByteArrayList({"G21", "G91"}));
        }
        client->abort();
        client = connectTo(server);
        QVERIFY(client);
        QVERIFY(readUntil(*client, "help]\r\n").endsWith("help]\r\n"));
        QCOMPARE(ask(*client, "G21\r"), QByteArray("ok\r\n"));
    }

    // A board that vanishes takes the connection and the listening port with it.
    void vanishingBoard()
    {
        auto board = makeBoard("0.9j");
        sim::NetworkServer server(board);
        QVERIFY(server.start(QHostAddress::LocalHost, 0));
        auto client = connectTo(server);
        QVERIFY(client);
        board->vanish();
        QVERIFY(client->waitForDisconnected(5000));
        server.wait();
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(!late.waitForConnected(1000));
    }

    void portTaken()
    {
        sim::NetworkServer first(makeBoard("0.9j"));
        QVERIFY(first.start(QHostAddress::LocalHost, 0));
        sim::NetworkServer second(makeBoard("0.9j"));
        QVERIFY(!second.start(QHostAddress::LocalHost, first.port()));
        QVERIFY(!second.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNetworkServer)
#include "tst_networkserver.moc"
