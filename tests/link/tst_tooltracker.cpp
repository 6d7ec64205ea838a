#include "link/tooltracker.h"

#include <QTest>

namespace {

// A reported work position, and whether the machine was at rest.
struct Report
{
    double x, y, z;
    bool idle = false;
};

} // namespace

Q_DECLARE_METATYPE(QList<Report>)

// Which job line the tool is on, from the commands sent (file line n is the n-th
// command) and the positions the board reports.
class TestToolTracker : public QObject
{
    Q_OBJECT

private slots:
    void finishedLines_data()
    {
        QTest::addColumn<bool>("inches");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<QList<int>>("finished"); // after each report

        using R = QList<Report>;
        QTest::newRow("straight on")
            << false << QStringList{"G1 X10 F500", "G1 X20", "G1 X30"}
            << R{{5, 0, 0}, {15, 0, 0}, {25, 0, 0}, {30, 0, 0, true}} << QList<int>{0, 1, 2, 3};
        // Back over the same ground: a point behind the one last seen on the way
        // out is on the way back.
        QTest::newRow("back along the same line")
            << false << QStringList{"G1 X10 F500", "G1 X0", "G1 Y5"}
            << R{{8, 0, 0}, {6, 0, 0}, {0, 2, 0}} << QList<int>{0, 1, 2};
        // The tool leaves the chord of an arc by up to its bulge.
        QTest::newRow("on the bulge of an arc")
            << false << QStringList{"G1 X-10 F500", "G2 X10 Y0 I10", "G1 X40"}
            << R{{-5, 0, 0}, {0, 10, 0}, {30, 0, 0}} << QList<int>{0, 1, 2};
        QTest::newRow("arc by its radius, the long way round")
            << false << QStringList{"G1 X-10 F500", "G3 X0 Y10 R-10", "G1 X40"}
            << R{{0, -10, 0}, {30, 10, 0}} << QList<int>{1, 2};
        // Homing and board commands end where the line does not say: finished once
        // a later segment is reached, and only absolute words for every axis place
        // the tool again.
        QTest::newRow("after homing")
            << false << QStringList{"G28", "G90 G0 X0 Y0 Z0", "G1 X10 F500"}
            << R{{-30, 7, 2}, {5, 0, 0}} << QList<int>{0, 2};
        QTest::newRow("after a board command")
            << false << QStringList{"$H", "G1 X10", "G0 X0 Y0 Z5", "G1 X10"}
            << R{{5, 0, 0}, {5, 0, 5}} << QList<int>{0, 3};
        // The board reports work positions, which an offset the file sets moves:
        // back at X 3 after G92 is the tool on its way again, not behind.
        QTest::newRow("an offset the file sets")
            << false << QStringList{"G1 X10 F500", "G92 X0", "G1 X10"} << R{{8, 0, 0}, {3, 0, 0}}
            << QList<int>{0, 2};
        QTest::newRow("relative moves") << false << QStringList{"G91 G1 X10 F500", "X10", "X10"}
                                        << R{{12, 0, 0}, {25, 0, 0}} << QList<int>{1, 2};
        // An inch file on a board reporting in inches.
        QTest::newRow("inches") << true << QStringList{"G20 G1 X1 F20", "G1 X2"}
                                << R{{0.5, 0, 0}, {1.5, 0, 0}} << QList<int>{0, 1};
        QTest::newRow("inch lines, millimetre reports")
            << false << QStringList{"G20 G1 X1 F20", "G1 X2"} << R{{12.7, 0, 0}, {38.1, 0, 0}}
            << QList<int>{0, 1};
        // Far from every pending segment: nothing new is finished.
        QTest::newRow("off the path") << false << QStringList{"G1 X10 F500", "G1 X20"}
                                      << R{{15, 0, 0}, {15, 3, 0}} << QList<int>{1, 1};
    }

    void finishedLines()
    {
        QFETCH(bool, inches);
        QFETCH(QStringList, commands);
        QFETCH(QList<Report>, reports);
        QFETCH(QList<int>, finished);

        ToolTracker tracker;
        tracker.start(0, 0, 0, inches);
        for (int n = 0; n < commands.size(); ++n) {
            tracker.commandSent(commands[n], n + 1);
            tracker.lineAnswered(n + 1);
        }
        QList<int> got;
        for (const Report &r : reports)
            got << tracker.positionReported(r.x, r.y, r.z, r.idle);
        QCOMPARE(got, finished);
        QCOMPARE(tracker.finishedLine(), finished.last());
    }

    // At rest, only the lines the board has answered are done, however far the
    // tool seems to be, but for one line written after them (wait-for-ok) that the
    // tool rests at the end of: its answer was lost, it ran.
    void restFinishesAnsweredLinesOnly()
    {
        ToolTracker tracker;
        tracker.start(0, 0, 0, false);
        for (int n = 1; n <= 4; ++n)
            tracker.commandSent(QStringLiteral("G1 X%1 F500").arg(10 * n), n);
        tracker.lineAnswered(2);
        QCOMPARE(tracker.positionReported(40, 0, 0, true), 2);
        tracker.lineAnswered(3);
        QCOMPARE(tracker.positionReported(30, 0, 0, true), 3); // line 4 did not run
        QCOMPARE(tracker.positionReported(40, 0, 0, true), 4);
        tracker.start(0, 0, 0, false);
        for (int n = 1; n <= 4; ++n)
            tracker.commandSent(QStringLiteral("G1 X%1 F500").arg(10 * n), n);
        tracker.lineAnswered(2);
        QCOMPARE(tracker.positionReported(40, 0, 0, true), 2);
        tracker.lineAnswered(4);
        QCOMPARE(tracker.positionReported(40, 0, 0, true), 4);
        // A new job starts over.
        tracker.start(40, 0, 0, false);
        QCOMPARE(tracker.finishedLine(), 0);
    }
};

QTEST_GUILESS_MAIN(TestToolTracker)
#include "tst_tooltracker.moc"
