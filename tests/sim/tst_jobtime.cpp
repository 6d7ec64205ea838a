/*
 * Writes small G-code jobs to a temporary file, estimates the run time from that file, then
 * streams the same file to a simulated board and compares the two times. Five jobs are crossed
 * with two board versions. The comparison needs matching settings on both sides, so the row's
 * board name also picks the defaults given to the estimate.
 */
#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"

#include "link/motionsettings.h"
#include "view/jobestimate.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The time estimate against the simulated board itself: jobs streamed to it on the
// virtual clock, at its factory settings, run within 5 % of the estimate.
class TestJobTime : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    void boardRunsAsEstimated_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QStringList>("lines");

        QStringList longCuts{"G21 G90", "G1 X60 F500", "Y40", "X0 Y0 F300", "G0 Z5"};
        // The radius grows by 0.05 mm a step while the angle turns 0.06 rad. At i = 100 the radius
        // is 5 mm, so the chord is about 0.3 mm; near the end it is about 0.6 mm.
        QStringList shortSegments{"G21 G90 F600"};
        for (int i = 1; i <= 200; ++i) // a spiral of 0.3 mm chords
            shortSegments << QStringLiteral("G1 X%1 Y%2")
                                 .arg(10 * i / 200.0 * std::cos(i * 0.06), 0, 'f', 3)
                                 .arg(10 * i / 200.0 * std::sin(i * 0.06), 0, 'f', 3);
        QStringList staircase{"G21 G91 F500"};
        for (int i = 0; i < 60; ++i)
            staircase << (i % 2 ? "G1 Y0.5" : "G1 X0.5");
        // Each arc is a half circle whose centre offset counts from where the one before ended, so
        // the order matters: the G18 arc runs from X40 round X45 to X50.
        QStringList arcs{"G21 G90 G17 F400",    "G2 X20 Y0 I10 J0",    "G3 X40 Y0 R10",
                         "G18 G2 X50 Z0 I5 K0", "G19 G3 Y10 Z0 J5 K0", "G17 G2 X40 Y10 I-5 J0"};
        QStringList dwells{"G21 G90", "G1 X10 F500", "G4 P2", "G0 X0", "G4 P0.5", "G1 Y5 F250"};

        for (const QString &board :
             {QStringLiteral("sim:grbl-0.9j"), QStringLiteral("sim:grbl-1.1h")}) {
            const QString v = board.mid(9);
            QTest::addRow("long cuts, %s", qPrintable(v)) << board << longCuts;
            QTest::addRow("short segments, %s", qPrintable(v)) << board << shortSegments;
            QTest::addRow("right angles, %s", qPrintable(v)) << board << staircase;
            QTest::addRow("arcs, %s", qPrintable(v)) << board << arcs;
            QTest::addRow("dwells, %s", qPrintable(v)) << board << dwells;
        }
    }
    void boardRunsAsEstimated()
    {
        QFETCH(QString, board);
        QFETCH(QStringList, lines);
        const QString path = jobfile::write(dir.filePath("job.nc"), lines);
        JobEstimate estimate;
        const grbl::Generation generation =
            board.endsWith("1.1h") ? grbl::Generation::V11 : grbl::Generation::V09;
        QVERIFY(estimate.estimate(path, motion::defaultSettings(generation)));

        GCodeProbe g;
        g.options().aggressivePreload = true;
        QVERIFY(simfixture::connect(g, board));
        QSignalSpy finished(&g, &GCode::jobFinished);
        g.sendFile(path);
        // Nothing waits here: the signal must already have been emitted when sendFile returns, so
        // the spy has to exist before that call.
        QCOMPARE(finished.count(), 1);
        const JobResult result = finished.at(0).at(0).value<JobResult>();
        QVERIFY(result.succeeded());
        const double ran = result.runMs / 1000.0;
        // The tolerance scales with the measured time: a 20 s run may differ by 1 s either way.
        QVERIFY2(std::fabs(ran - estimate.totalSeconds()) <= 0.05 * ran,
                 qPrintable(QStringLiteral("the board ran %1 s, the estimate says %2 s")
                                .arg(ran)
                                .arg(estimate.totalSeconds())));
    }
};

QTEST_GUILESS_MAIN(TestJobTime)
#include "tst_jobtime.moc"
