#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"

#include "sim/executedmove.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The frame of a job against the simulated boards: once round the box the file's
// cuts cover, at the file's highest Z, in the active work coordinate system; with
// a laser in laser mode at the file's lowest power.
class TestFrame : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A pocket from X10 Y5 to X40 Y25 with an arc bulging to Y40, cut at two
    // powers, rapids beyond it at the safe height Z5, and a park move far off.
    static QStringList job()
    {
        return {"G21 G90", "G0 Z5", "G0 X10 Y5",          "M3 S800", "G1 Z-1 F300", "G1 X40 F600",
                "Y25",     "S300",  "G3 X10 Y25 I-15 J0", "G1 Y5",   "G0 Z5",       "G0 X100 Y90"};
    }

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    void frame_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("laser");
        QTest::newRow("0.9j") << "0.9j" << false;
        QTest::newRow("1.1h, laser mode") << "1.1h" << true;
    }

    void frame()
    {
        QFETCH(QString, version);
        QFETCH(bool, laser);
        GCodeProbe g;
        g.options().jogRate = 1200;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        // A work origin away from the machine's, so that the frame is seen to follow it.
        g.sendManualCommand("G10 L2 P1 X2 Y3 Z-4");
        if (laser)
            g.writeSetting(32, "1");
        board->setMotionRecord(true);
        const int from = int(board->linesRun().size());

        g.traceFrame(jobfile::writeNew(dir.path(), job()), laser);

        QList<QList<double>> corners;
        QList<double> rates;
        for (const sim::ExecutedMove &m : board->executedMoves()) {
            if (m.from[0] == m.to[0] && m.from[1] == m.to[1]) {
                // Only the rise to the safe height moves Z alone.
                QCOMPARE(m.to[2], 1.0);
                continue;
            }
            QCOMPARE(m.to[2], 1.0); // at the file's Z5 in the work system
            corners << QList<double>{m.to[0], m.to[1]};
            rates << m.rateMmPerMin;
        }
        // Machine coordinates: the work origin at X2 Y3; the arc bulges to Y40.
        QCOMPARE(corners, (QList<QList<double>>{{12, 8}, {42, 8}, {42, 43}, {12, 43}, {12, 8}}));
        const QStringList sent = simfixture::linesRunSince(*board, from);
        if (laser) {
            QVERIFY2(sent.contains("M04 S300") && sent.last() == "M05", qPrintable(sent.join('|')));
            QCOMPARE(rates.mid(1), QList<double>(4, 1200.0));
        } else {
            QVERIFY2(sent.filter("M0").isEmpty(), qPrintable(sent.join('|')));
        }
    }

    void nothingToFrame()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        const int from = int(board->linesRun().size());
        g.traceFrame(jobfile::writeNew(dir.path(), {"G0 X10 Y10", "G0 Z5"}), false);
        QCOMPARE(simfixture::linesRunSince(*board, from), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFrame)
#include "tst_frame.moc"
