#include "link/jobledger.h"

#include <QTest>

namespace {

Coord3D at(float x)
{
    Coord3D c;
    c.x = x;
    return c;
}

} // namespace

// Where a job stopped, as its ledger counts it.
class TestJobLedger : public QObject
{
    Q_OBJECT

private slots:
    // A reset while the machine moves stops it between two reports: the lines it
    // had finished by the position it reports after the reset count as finished,
    // taken with the work offset of the job (the reset cleared its G92 of 100 mm
    // along X, so the work position it reports then is off by that). At the end
    // of a move its line is done; a dwell may have been cut short where it waited.
    void stoppedBetweenReports_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<float>("restingX"); // machine X after the reset
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("firstInBoard");
        const QStringList moves{"G1 X10 F600", "G1 X20", "G1 X30", "G1 X40"};
        QTest::newRow("on a later line") << moves << 125.0f << 2 << 3;
        QTest::newRow("at the end of a move") << moves << 130.0f << 3 << 4;
        QTest::newRow("where the last report was") << moves << 115.0f << 1 << 2;
        QTest::newRow("where a dwell waits")
            << QStringList{"G1 X10 F600", "G1 X20", "G4 P1", "G1 X30"} << 120.0f << 2 << 3;
    }

    void stoppedBetweenReports()
    {
        QFETCH(QStringList, lines);
        QFETCH(float, restingX);
        QFETCH(int, finished);
        QFETCH(int, firstInBoard);
        JobLedger job;
        job.reset(false);
        job.start(int(lines.size()), 0, 0, 0, false);
        for (int n = 0; n < lines.size(); ++n) {
            job.commandWritten(lines[n], n + 1);
            job.lineAnswered(n + 1);
            job.lineSent(n + 1, true);
        }
        // Machine X is work X plus 100 while the job runs.
        QCOMPARE(job.toolAt(at(15), at(115), false), std::optional<int>(1));
        job.boardResetting();
        job.stop();
        QCOMPARE(job.result().lastLineFinished, 1);

        // The reset cleared G92: the work position reads the machine's now.
        QCOMPARE(job.toolAt(at(restingX), at(restingX), false), std::nullopt);
        job.stoppedAt(at(restingX));
        QCOMPARE(job.result().lastLineFinished, finished);
        QCOMPARE(job.result().resumeLine(), finished + 1);
        QCOMPARE(job.result().firstInBoard, firstInBoard);
        QCOMPARE(job.result().lastInBoard, int(lines.size()));
    }
};

QTEST_GUILESS_MAIN(TestJobLedger)
#include "tst_jobledger.moc"
