#include "common/log.h"
#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/simrig.h"
#include "support/testenv.h"

#include <QFile>
#include <QTest>

// The serial traffic as the diagnostic log records it: what was sent with its
// file line number, what came back, what an answer in preload mode retired.
class TestTrafficLog : public QObject
{
    Q_OBJECT

    // The traffic messages logged so far, without date and level.
    static QStringList traffic()
    {
        // The messages are read back from disk, so what the logger still holds has to be written
        // out first.
        flushLog();
        QFile f(logFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
            const QString message = line.mid(line.indexOf(" - ") + 3);
            if (message.startsWith("SENDING") || message.startsWith("GOT") ||
                message.startsWith("Decoded") || message.startsWith("WAITFOROK") ||
                message.startsWith("NOT SENT"))
                out << message;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        testenv::isolateHome();
        configureLogging();
        applyDiagnosticsSetting("true", true);
        registerSharedMetaTypes();
        platform::setTimeScale(0);
    }

    void trafficLines()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        rig.board->setErrorRule([](int, const QByteArray &line) { return line == "G99"; });
        const int before = traffic().size();

        QVERIFY(g.transmitCommand("G90", false, -1, false, 4));
        QVERIFY(g.transmitCommand("?", false, -1, false, 0));
        QVERIFY(g.transmitCommand("G91", false, -1, true, 5));
        QVERIFY(g.transmitCommand("G99", false, -1, true, 6));
        g.drainQueue(2);
        // A write the device refuses is logged as not sent, never as sent.
        rig.board->setWritesRefused(true);
        QVERIFY(!g.transmitCommand("G0 X1", false, -1, false, 7));
        rig.board->setWritesRefused(false);
        rig.board->setMute(true);
        QVERIFY(!g.transmitCommand(QString(QChar(0x18)), true, 1, false, 0));

        QCOMPARE(traffic().mid(before),
                 QStringList({"SENDING[4]: G90", "GOT:ok", "SENDING[0]: ?",
                              "GOT:<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>",
                              "Decoded: State:Idle MPos: 0.000000,0.000000,0.000000 WPos: "
                              "0.000000,0.000000,0.000000",
                              // Preload writes while there is room, and reads the
                              // answers when it next waits.
                              "GOT:ok", "SENDING[5]: G91", "SENDING[6]: G99", "GOT[5]:ok for G91",
                              "GOT[6]:error: Unsupported command for G99", "NOT SENT[7]: G0 X1",
                              "SENDING[0]: 0x18 (CTRL-X)", "WAITFOROK FAILED"}));
    }
};

QTEST_GUILESS_MAIN(TestTrafficLog)
#include "tst_trafficlog.moc"
