/*
 * Checks three text functions by comparing whole strings, so spacing, digits and order are all
 * part of what is fixed. The cleaning function takes one raw line; the other two build the state
 * line and the details that can be appended to it. The table-driven cases take their rows from the
 * matching _data slot.
 */
#include "common/traffictext.h"

#include <QTest>

// The text the operator sees: cleaned traffic lines and the state/position line.
class TestTrafficText : public QObject
{
    Q_OBJECT

private slots:
    void clean_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("reply with its line end") << " ok\r\n"
                                                 << "ok";
        QTest::newRow("bare line end") << "\r\n"
                                       << "";
        QTest::newRow("blank") << " \t "
                               << "";
        // Line breaks inside the text vanish without leaving a space, so the words around them
        // join up.
        QTest::newRow("line ends inside") << "error: Bad\r\nnumber\rformat"
                                          << "error: Badnumberformat";
        // Trimming affects the ends alone; the double space between the words survives.
        QTest::newRow("inner spaces kept") << "  G1 X1  Y2 "
                                           << "G1 X1  Y2";
    }

    void clean()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(cleanTrafficLine(line), shown);
    }

    void stateLine()
    {
        Coord3D machine;
        machine.x = 12.5f;
        machine.y = -0.125f;
        machine.z = 3;
        machine.c = 90;
        Coord3D work;
        work.x = 2.5f;
        work.y = -0.125f;
        // As a float this is stored as about -1.00049996, slightly nearer zero than written, so
        // three decimals give -1.000 and not -1.001.
        work.z = -1.0005f;
        // With the last argument false the C axis is left out for both positions, although the
        // machine's C is 90.
        QCOMPARE(machineStateLine("Idle", machine, work, false),
                 QStringLiteral("State: Idle  Work: X 2.500 Y -0.125 Z -1.000  "
                                "Machine: X 12.500 Y -0.125 Z 3.000"));
        // An empty state shows as "-". With the fourth axis on, C appears for both positions, and
        // the work C that was never assigned reads 0.000.
        QCOMPARE(machineStateLine("", machine, work, true),
                 QStringLiteral("State: -  Work: X 2.500 Y -0.125 Z -1.000 C 0.000  "
                                "Machine: X 12.500 Y -0.125 Z 3.000 C 90.000"));
    }

    // What follows the state line: each value only when the board reported it,
    // the overrides in the order feed, rapid, spindle.
    void details_data()
    {
        QTest::addColumn<MachineStatus>("status");
        QTest::addColumn<QString>("shown");

        // With nothing to show the result is wholly empty, without the two spaces that otherwise
        // lead each part and separate it from the text before.
        QTest::newRow("nothing reported") << MachineStatus() << "";
        MachineStatus feedOnly;
        // 599.6 is shown as 600, so the feed is rounded to a whole number, not cut to 599.
        feedOnly.feed = 599.6;
        QTest::newRow("feed alone, rounded") << feedOnly << "  Feed: 600";
        MachineStatus all;
        all.feed = 600;
        all.spindleSpeed = 12000;
        all.overrides = Overrides{120, 50, 80};
        all.freeBlocks = 15; // not part of the line
        QTest::newRow("feed, speed and overrides")
            << all << "  Feed: 600  Speed: 12000  Overrides: 120% 50% 80%";
        // Overrides appear without a feed or a speed before them, so no part depends on another
        // being present.
        MachineStatus overridesOnly;
        overridesOnly.overrides = Overrides{100, 25, 100};
        QTest::newRow("overrides alone") << overridesOnly << "  Overrides: 100% 25% 100%";
    }

    void details()
    {
        QFETCH(MachineStatus, status);
        QFETCH(QString, shown);
        QCOMPARE(machineDetailsText(status), shown);
    }
};

QTEST_GUILESS_MAIN(TestTrafficText)
#include "tst_traffictext.moc"
