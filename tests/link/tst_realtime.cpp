#include "common/metatypes.h"
#include "common/platformtime.h"
#include "support/jobfile.h"
#include "support/simrig.h"
#include "support/spyargs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Real-time requests (feed hold, resume, overrides): they go out at once, inside a
// wait or between two lines of a job, and never count against the preload room.
class TestRealtime : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        registerSharedMetaTypes();
        platform::setTimeScale(0);
        QVERIFY(dir.isValid());
    }

    // Asked for while the worker waits for an answer that only comes once the
    // board's planner has room: the byte leaves before the answer.
    void duringAWait()
    {
        GCodeProbe g;
        SimRig rig(g, "0.9j");
        QVERIFY(rig.board);
        for (int n = 1; n <= 17; ++n) // a full planner of slow moves
            QVERIFY(g.sendCommand(QStringLiteral("G1 X%1 F100").arg(n)));
        rig.newBytes();
        bool asked = false;
        connect(
            &g, &GCode::updateCoordinates, this,
            [&] {
                if (!asked)
                    g.requestRealtime('~');
                asked = true;
            },
            Qt::DirectConnection);
        QSignalSpy out(&g, &GCode::trafficSent);
        QVERIFY(g.sendCommand("G1 X18 F100"));
        QVERIFY(asked);
        const QByteArray sent = rig.newBytes();
        QVERIFY(sent.startsWith("G1 X18 F100\r"));
        QVERIFY(sent.contains('~'));
        QVERIFY(texts(out).contains(QStringLiteral("(resume)")));
    }

    // During a preload job on a board with a 128-byte buffer: every line still
    // arrives once and in order, the buffer never overruns, and each real-time
    // byte stands between two lines, not inside one.
    void duringAPreloadJob()
    {
        GCodeProbe g;
        g.options().aggressivePreload = true;
        SimRig rig(g, "1.1h");
        QVERIFY(rig.board);
        const int before = int(rig.board->linesRun().size());
        connect(&g, &GCode::setVisCurrLine, this, [&](int line) {
            if (line % 10 == 0)
                g.requestRealtime(line % 20 ? char(0x93) : char(0x94));
        });
        QStringList lines;
        for (int n = 1; n <= 100; ++n)
            lines << QStringLiteral("G1 X%1 Y%2 F6000").arg(n % 9).arg(n % 4);
        rig.newBytes();

        g.sendFile(jobfile::write(dir.filePath("job.gcode"), lines));

        QCOMPARE(simfixture::linesRunSince(*rig.board, before), lines);
        QVERIFY(!rig.board->overflowed());
        const QByteArray sent = rig.newBytes();
        QCOMPARE(sent.count('\x93') + sent.count('\x94'), 10);
        for (qsizetype at = 0; at < sent.size(); ++at) {
            const char c = sent.at(at);
            if (c != '\x93' && c != '\x94')
                continue;
            QVERIFY(at > 0);
            const char previous = sent.at(at - 1);
            QVERIFY2(previous == '\r' || previous == '?' || previous == '\x93' ||
                         previous == '\x94',
                     sent.mid(std::max<qsizetype>(0, at - 20), 30).toHex().constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestRealtime)
#include "tst_realtime.moc"
