/*
 * Starts the built vantrel-sim program as a child process and checks it from outside, by its
 * output, its exit code and the bytes a client reads. A serving test waits for the first line of
 * output, takes the device path or URL from it, connects, and terminates the tool at the end. The
 * option test runs the tool to its exit instead. The tests share no process, so their order does
 * not matter.
 */
#include "common/platformtime.h"
#include "link/seriallink.h"
#include "support/simfixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The vantrel-sim tool: a board on a pseudo-terminal behind a symbolic link, its
// bytes crossing at a modelled line speed, or on a TCP port, gone again when the
// tool is told to stop.
class TestVantrelSim : public QObject
{
    Q_OBJECT

    static QString tool() { return QCoreApplication::applicationDirPath() + "/../vantrel-sim"; }

private slots:
    void initTestCase() { platform::setTimeScale(20); }

    void servesUntilTerminated()
    {
        // Declared before the process, so it is destroyed after it: the tool is gone before its
        // directory is removed.
        QTemporaryDir dir;
        const QString link = dir.filePath("grbl");
        QProcess sim;
        sim.start(tool(), {"--grbl", "0.8c", "--axes", "4", "--baud", "19200", "--time-scale", "20",
                           "--link", link});
        QVERIFY(sim.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY(device.startsWith("/dev/"));
        QCOMPARE(QFileInfo(link).symLinkTarget(), device);

        SerialLink port;
        QVERIFY(port.open(link, "115200"));
        QCOMPARE(simfixture::readUntil(port, "help]\r\n"),
                 QByteArray("\r\nGrbl 0.8c ['$' for help]\r\n"));
        // The 1 is no byte count: the far longer write in probesTheWorkpiece() is compared with 1
        // too.
        QCOMPARE(port.write("?", 1), 1);
        QCOMPARE(
            simfixture::readUntil(port, ">\r\n"),
            QByteArray("<Idle,MPos:0.000,0.000,0.000,0.000,WPos:0.000,0.000,0.000,0.000>\r\n"));
        port.close();

        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        // On Unix terminate() sends SIGTERM, and QProcess reports a process that dies of a signal
        // as CrashExit, so the tool has to catch it and leave by itself.
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        // exists() follows the link and is false for a dangling one as well, so isSymLink() is
        // needed to catch a link left behind.
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    // The surroundings given on the command line are there to be probed.
    void probesTheWorkpiece()
    {
        QProcess sim;
        sim.start(tool(), {"--grbl", "1.1h", "--time-scale", "20", "--workpiece",
                           "-10,-10,100,80,-20", "--hole", "20,20,10", "--tool-diameter", "4"});
        QVERIFY(sim.waitForReadyRead(5000));
        SerialLink port;
        QVERIFY(port.open(QString::fromLocal8Bit(sim.readLine()).trimmed(), "115200"));
        simfixture::readUntil(port, "help]\r\n");
        // Down onto the top, then sideways from the hole's middle to its wall.
        const QByteArray probe = "G38.2 Z-30 F600\rG0 Z0\rG0 X20 Y20\rG0 Z-25\rG38.2 X30 F600\r";
        QCOMPARE(port.write(probe.constData(), probe.size()), 1);
        // The wall is met at 20 + 10/2 - 4/2 = 23: hole centre plus hole radius less tool radius.
        // The text waited for is the second probe's Z and its ok, which the first report, at
        // -20.000, cannot match.
        QCOMPARE(simfixture::readUntil(port, "25.000:1]\r\nok\r\n", 60000),
                 QByteArray("[PRB:0.000,0.000,-20.000:1]\r\nok\r\nok\r\nok\r\nok\r\n"
                            "[PRB:23.000,20.000,-25.000:1]\r\nok\r\n"));
        port.close();
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    // On an ephemeral loopback port: the address it got on its first line, the
    // board's first boot when the client connects, a second client turned away.
    void servesOnTcpPort()
    {
        QProcess sim;
        sim.start(tool(),
                  {"--grbl", "1.1h", "--listen", "0", "--first-boot", "--time-scale", "20"});
        QVERIFY(sim.waitForReadyRead(5000));
        const QUrl url(QString::fromLatin1(sim.readLine()).trimmed());
        QCOMPARE(url.scheme(), QString("tcp"));
        QCOMPARE(url.host(), QString("127.0.0.1"));
        // QUrl gives -1 where the address has no port, and the 0 asked for must have been replaced
        // by the real one.
        QVERIFY(url.port() > 0);

        QTcpSocket client;
        client.connectToHost(url.host(), static_cast<quint16>(url.port()));
        QVERIFY(client.waitForConnected(5000));
        QByteArray boot;
        // Stops after 5 seconds of silence as well, so a missing greeting fails the checks below
        // and does not hang the test.
        while (!boot.endsWith("help]\r\n") && client.waitForReadyRead(5000))
            boot += client.readAll();
        QVERIFY(boot.startsWith("error:7\r\n$0=10\r\n$1=25\r\n"));
        QVERIFY(boot.endsWith("$132=200.000\r\n\r\nGrbl 1.1h ['$' for help]\r\n"));

        // The first client is still connected here, which is what makes the tool refuse this one;
        // the refusal comes as text after an accepted connection.
        QTcpSocket other;
        other.connectToHost(url.host(), static_cast<quint16>(url.port()));
        QVERIFY(other.waitForConnected(5000));
        QVERIFY(other.waitForReadyRead(5000));
        QCOMPARE(other.readAll(), QByteArray("[MSG:Busy: one client at a time]\r\n"));

        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
    }

    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown release") << QStringList{"--grbl", "2.0"};
        QTest::newRow("five axes") << QStringList{"--axes", "5"};
        QTest::newRow("negative baud") << QStringList{"--baud", "-9600"};
        QTest::newRow("baud not a number") << QStringList{"--baud", "fast"};
        QTest::newRow("virtual clock") << QStringList{"--time-scale", "0"};
        QTest::newRow("workpiece of four numbers") << QStringList{"--workpiece", "0,0,100,80"};
        QTest::newRow("hole without a workpiece") << QStringList{"--hole", "10,10,5"};
        QTest::newRow("sensor of two numbers") << QStringList{"--tool-sensor", "10,10"};
        QTest::newRow("tool of negative size") << QStringList{"--tool-diameter", "-3"};
        QTest::newRow("infinite time scale") << QStringList{"--time-scale", "inf"};
        QTest::newRow("port out of range") << QStringList{"--listen", "70000"};
        QTest::newRow("a host name, not an address") << QStringList{"--listen", "localhost:23"};
        // Both options are accepted alone in the tests above, so it is the pair that is refused.
        QTest::newRow("a terminal link and a port") << QStringList{"--listen", "0", "--link", "x"};
        QTest::newRow("negative rate of noise") << QStringList{"--garbage", "-5"};
        QTest::newRow("unknown noise") << QStringList{"--garbage", "10", "--garbage-kind", "hum"};
        QTest::newRow("every 0th report") << QStringList{"--garble-reports", "0"};
    }

    void refusesBadOptions()
    {
        QFETCH(QStringList, args);
        QProcess sim;
        sim.start(tool(), args);
        // A tool that took the options would go on serving, and this wait would run out.
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 2);
        QVERIFY(sim.readAllStandardOutput().isEmpty());
        QVERIFY(sim.readAllStandardError().startsWith("vantrel-sim: "));
    }
};

QTEST_GUILESS_MAIN(TestVantrelSim)
#include "tst_vantrelsim.moc"
