#include "link/deviceholder.h"
#include "link/networkport.h"
#include "link/openfailure.h"
#include "link/seriallink.h"
#include "link/tcpdevice.h"
#include "support/ptypair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTest>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = PortOpenFailure::Kind;
using Refusal = SerialOpenFacts::Refusal;

// The other program of the busy-port cases: this test program started again with
// --hold-port, holding the port as any serial program built on the same serial
// port library does (its lock file and an exclusive open) until its input closes.
int holdPort(const char *path)
{
    QSerialPort port(QString::fromLocal8Bit(path));
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stdout, "failed: %s\n", qPrintable(port.errorString()));
        return 1;
    }
    std::fprintf(stdout, "held\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {}
    return 0;
}

SerialOpenFacts refused()
{
    SerialOpenFacts facts;
    facts.refusal = Refusal::Refused;
    facts.systemText = QStringLiteral("Permission error while locking the device");
    return facts;
}

} // namespace

Q_DECLARE_METATYPE(SerialOpenFacts)

// Opening a port: the names of network ports, and why a port did not open, found
// from what the system tells and said in the words for that cause.
class TestPortOpen : public QObject
{
    Q_OBJECT

private slots:
    void networkNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("host"); // empty: malformed or not a network name
        QTest::addColumn<int>("port");
        QTest::newRow("host and port")
            << "tcp://fluidnc.local:8080" << true << "fluidnc.local" << 8080;
        QTest::newRow("port 23 when left out")
            << "tcp://192.168.4.1" << true << "192.168.4.1" << 23;
        QTest::newRow("trailing slash") << "tcp://192.168.4.1:23/" << true << "192.168.4.1" << 23;
        QTest::newRow("scheme in capitals") << " TCP://board:24" << true << "board" << 24;
        QTest::newRow("IPv6") << "tcp://[fe80::1]:23" << true << "fe80::1" << 23;
        QTest::newRow("no host") << "tcp://:23" << true << "" << 0;
        QTest::newRow("port 0") << "tcp://board:0" << true << "" << 0;
        QTest::newRow("port too high") << "tcp://board:65536" << true << "" << 0;
        QTest::newRow("port not a number") << "tcp://board:telnet" << true << "" << 0;
        QTest::newRow("a path") << "tcp://board:23/x" << true << "" << 0;
        QTest::newRow("a user") << "tcp://me@board:23" << true << "" << 0;
        QTest::newRow("serial port") << "/dev/ttyUSB0" << false << "" << 0;
        QTest::newRow("simulated board") << "sim:grbl-1.1h" << false << "" << 0;
        QTest::newRow("other scheme") << "udp://board:23" << false << "" << 0;
    }

    // A "tcp://" name is a network port even when malformed: it never falls through
    // to a serial port of that name. Written back, it names the same host and port.
    void networkNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, network);
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(NetworkPort::isNetworkName(name), network);
        const std::optional<NetworkPort> parsed = NetworkPort::parse(name);
        QCOMPARE(parsed.has_value(), !host.isEmpty());
        if (!parsed)
            return;
        QCOMPARE(parsed->host, host);
        QCOMPARE(int(parsed->port), port);
        const std::optional<NetworkPort> again = NetworkPort::parse(parsed->name());
        QVERIFY(again);
        QCOMPARE(again->host, host);
        QCOMPARE(int(again->port), port);
    }

    void serialCause_data()
    {
        QTest::addColumn<SerialOpenFacts>("facts");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("group");
        SerialOpenFacts f;
        f.refusal = Refusal::NotFound;
        QTest::newRow("no device") << f << int(Kind::NoSuchPort) << ""
                                   << "";
        f = refused();
        f.lockHolder = "minicom (pid 812)";
        f.permissionsDeny = true; // the lock names its holder: that is certain
        QTest::newRow("lock held") << f << int(Kind::Busy) << "minicom (pid 812)"
                                   << "";
        f = refused();
        f.permissionsDeny = true;
        f.group = "dialout";
        QTest::newRow("group may use it") << f << int(Kind::PermissionDenied) << ""
                                          << "dialout";
        f.group.clear();
        QTest::newRow("nobody may use it") << f << int(Kind::PermissionDenied) << ""
                                           << "";
        f = refused();
        f.openHolder = "screen (pid 77)";
        f.group = "dialout"; // the permissions admit this user: the group is no cause
        QTest::newRow("opened exclusively") << f << int(Kind::Busy) << "screen (pid 77)"
                                            << "";
        f.openHolder.clear();
        QTest::newRow("refused, holder unseen") << f << int(Kind::Busy) << ""
                                                << "";
        f = SerialOpenFacts();
        f.refusal = Refusal::Other;
        f.systemText = "Input/output error";
        QTest::newRow("other error") << f << int(Kind::Other) << ""
                                     << "";
    }

    // The serial port says "permission" for every refusal: the permissions are blamed
    // only when they refuse this user, a held lock names its holder first, and a
    // refusal with neither is a port in use.
    void serialCause()
    {
        QFETCH(SerialOpenFacts, facts);
        QFETCH(int, kind);
        QFETCH(QString, holder);
        QFETCH(QString, group);
        const PortOpenFailure failure = classifySerialFailure(facts);
        QCOMPARE(int(failure.kind), kind);
        QCOMPARE(failure.holder, holder);
        QCOMPARE(failure.group, group);
    }

    void wording_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("lines");
        const QString usb = "/dev/ttyUSB0";
        const QString wifi = "tcp://fluidnc.local:23";
        QTest::newRow("no such port")
            << usb << int(Kind::NoSuchPort) << ""
            << ""
            << QStringList{"Can't open COM port /dev/ttyUSB0: there is no such device.",
                           "-Is hardware connected to USB?", "-Is correct port chosen?"};
        QTest::newRow("busy, holder named")
            << usb << int(Kind::Busy) << "minicom (pid 812)"
            << ""
            << QStringList{"COM port /dev/ttyUSB0 is busy: minicom (pid 812) is using it. Close "
                           "that program, or choose another port."};
        QTest::newRow("busy")
            << usb << int(Kind::Busy) << ""
            << ""
            << QStringList{"COM port /dev/ttyUSB0 is busy: another program is using it. Close "
                           "that program, or choose another port."};
        QTest::newRow("permission, group")
            << usb << int(Kind::PermissionDenied) << ""
            << "uucp"
            << QStringList{"Permission denied for /dev/ttyUSB0. On Linux, add your user to the "
                           "uucp group (sudo usermod -aG uucp $USER), then log out and in again."};
        QTest::newRow("permission, no group")
            << usb << int(Kind::PermissionDenied) << ""
            << ""
            << QStringList{"Permission denied for /dev/ttyUSB0: the device's permissions do not "
                           "let this user read and write it."};
        QTest::newRow("bad address")
            << "tcp://:23" << int(Kind::BadAddress) << ""
            << ""
            << QStringList{"tcp://:23 is not a network address to connect to: write "
                           "tcp://host:port (the port is 23 when left out)."};
        QTest::newRow("host not found")
            << wifi << int(Kind::HostNotFound) << ""
            << ""
            << QStringList{"Can't connect to tcp://fluidnc.local:23: no host named fluidnc.local "
                           "was found. Check the name, or use the board's IP address."};
        QTest::newRow("refused")
            << wifi << int(Kind::Refused) << ""
            << ""
            << QStringList{"Can't connect to tcp://fluidnc.local:23: fluidnc.local refused the "
                           "connection. The host is there, but nothing takes connections on port "
                           "23: is the board's network service on, and is the port right?"};
        QTest::newRow("no answer")
            << wifi << int(Kind::NoAnswer) << ""
            << ""
            << QStringList{"Can't connect to tcp://fluidnc.local:23: fluidnc.local does not "
                           "answer. Is the board on and in this network, and is the address "
                           "right?"};
    }

    // Each cause in its own words; the USB hints only for a port that is not there,
    // the group advice only where the group may use the device.
    void wording()
    {
        QFETCH(QString, port);
        QFETCH(int, kind);
        QFETCH(QString, holder);
        QFETCH(QString, group);
        QFETCH(QStringList, lines);
        PortOpenFailure failure;
        failure.kind = Kind(kind);
        failure.holder = holder;
        failure.group = group;
        QCOMPARE(failure.describe(port), lines);
    }

    // A port another program holds: the open is refused, and the failure says the
    // port is busy and names that program, with no word of permissions.
    void portHeldByAnotherProgram()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-port", pty.slavePath()});
        QVERIFY(holder.waitForStarted(5000));
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine(), QByteArray("held\n"));

        SerialLink link;
        QVERIFY(!link.open(pty.slavePath(), "115200"));
        const PortOpenFailure failure = link.openFailure();
        QCOMPARE(int(failure.kind), int(Kind::Busy));
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(failure.holder, QString("%1 (pid %2)").arg(name.left(15)).arg(holder.processId()));
        QVERIFY(!failure.describe(pty.slavePath()).join(' ').contains("ermission"));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        QVERIFY(link.open(pty.slavePath(), "115200"));
        QCOMPARE(int(link.openFailure().kind), int(Kind::None));
    }

    // A device this user may not write: the permissions are named as the cause. Root
    // opens any device, so there the case cannot be made.
    void deviceWithoutWritePermission()
    {
        if (::geteuid() == 0)
            QSKIP("permissions do not bind root");
        PtyPair pty;
        QVERIFY(pty.isValid());
        QVERIFY(::chmod(QFile::encodeName(pty.slavePath()).constData(), 0444) == 0);
        SerialLink link;
        QVERIFY(!link.open(pty.slavePath(), "115200"));
        QCOMPARE(int(link.openFailure().kind), int(Kind::PermissionDenied));
        QVERIFY(deviceholder::lockHolder(pty.slavePath()).isEmpty());
    }

    // A host that is there but takes no connections on the port, and a name that
    // gives no usable address.
    void networkRefusals()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString name = QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort());
        server.close();
        SerialLink link;
        QVERIFY(!link.open(name, "115200"));
        QVERIFY(link.onNetwork());
        QCOMPARE(int(link.openFailure().kind), int(Kind::Refused));
        QVERIFY(!link.open("tcp://127.0.0.1:99999", "115200"));
        QCOMPARE(int(link.openFailure().kind), int(Kind::BadAddress));
    }

    // A name that resolves nowhere (the .invalid domain never does) is told as such.
    // A name service that does not answer is given up on at the end of the
    // connection wait, its lookup included, with its own words, rather than
    // leaving the open waiting for as long as the lookup blocks.
    void hostLookups()
    {
        SerialLink link;
        QVERIFY(!link.open("tcp://no-such-board.invalid", "115200"));
        QCOMPARE(int(link.openFailure().kind), int(Kind::HostNotFound));
        QCOMPARE(link.openFailure().describe("tcp://no-such-board.invalid"),
                 QStringList{"Can't connect to tcp://no-such-board.invalid: no host named "
                             "no-such-board.invalid was found. Check the name, or use the "
                             "board's IP address."});

        struct Gate
        {
            std::mutex mutex;
            std::condition_variable opened;
            bool open = false;
        };
        auto gate = std::make_shared<Gate>();
        TcpDevice::setHostLookup([gate](const QString &) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; });
            QHostInfo info;
            info.setError(QHostInfo::HostNotFound);
            return info;
        });
        QElapsedTimer clock;
        clock.start();
        const bool opened = link.open("tcp://slow-dns.invalid:8080", "115200");
        const qint64 tookMs = clock.elapsed();
        {
            const std::lock_guard<std::mutex> lock(gate->mutex);
            gate->open = true;
            gate->opened.notify_all();
        }
        TcpDevice::setHostLookup({});
        QVERIFY(!opened);
        QCOMPARE(int(link.openFailure().kind), int(Kind::LookupTooSlow));
        QVERIFY2(tookMs < 10000, qPrintable(QString::number(tookMs)));
        QCOMPARE(link.openFailure().describe("tcp://slow-dns.invalid:8080"),
                 QStringList{"Can't connect to tcp://slow-dns.invalid:8080: looking up the host "
                             "name slow-dns.invalid took longer than 3 seconds. Check the name and "
                             "the network, or use the board's IP address."});
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-port") == 0) {
        QCoreApplication app(argc, argv);
        return holdPort(argv[2]);
    }
    QCoreApplication app(argc, argv);
    TestPortOpen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portopen.moc"
