#include "common/platformtime.h"
#include "sim/grblboard.h"
#include "support/boardwire.h"

#include <QTest>

using boardwire::ask;
using boardwire::bootedBoard;
using boardwire::drain;
using boardwire::runLine;
using boardwire::send;

// Work offsets as the firmware keeps them: G10 writes G54-G59 into memory that
// survives resets and power cycles; G92, the tool length offset and the modes
// are gone after every reset.
class TestBoardOffsets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { platform::setTimeScale(0); }

    void resetKeepsStoredOffsets_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("toolLength"); // a G43.1 line, where the release has it
        QTest::addColumn<QByteArray>("offsets");    // "$#" after the changes, up to "ok"
        QTest::addColumn<QByteArray>("afterReset"); // "$#" after a reset
        QTest::addColumn<QByteArray>("modes");      // "$G" after a reset
        QTest::newRow("0.8c") << "0.8c" << QByteArray()
                              << QByteArray(
                                     "[G54:5.000,-3.000,0.000]\r\n[G55:1.000,2.000,3.000]\r\n"
                                     "[G56:0.000,0.000,0.000]\r\n[G57:0.000,0.000,0.000]\r\n"
                                     "[G58:0.000,0.000,0.000]\r\n[G59:0.000,0.000,0.000]\r\n"
                                     "[G28:0.000,0.000,0.000]\r\n[G30:0.000,0.000,0.000]\r\n"
                                     "[G92:1.000,0.000,0.000]\r\n")
                              << QByteArray("[G92:0.000,0.000,0.000]\r\n")
                              << QByteArray("[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F250.000]");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("G43.1 Z2")
                              << QByteArray("[G92:1.000,0.000,0.000]\r\n[TLO:2.000]\r\n"
                                            "[PRB:0.000,0.000,0.000:0]\r\n")
                              << QByteArray("[G92:0.000,0.000,0.000]\r\n[TLO:0.000]\r\n")
                              << QByteArray("[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("G43.1 Z2")
                              << QByteArray("[G92:1.000,0.000,0.000]\r\n[TLO:2.000]\r\n")
                              << QByteArray("[G92:0.000,0.000,0.000]\r\n[TLO:0.000]\r\n")
                              << QByteArray("[GC:G0 G54 G17 G21 G90 G94 M5 M9 T0 F0 S0]");
        QTest::newRow("grblHAL") << "grblhal" << QByteArray("G43.1 Z2")
                                 << QByteArray("[TLO:2.000]\r\n") << QByteArray("[TLO:0.000]\r\n")
                                 << QByteArray("[GC:G0 G54 G17 G21 G90 G94 G49 M5 M9 T0 F0 S0]");
    }

    void resetKeepsStoredOffsets()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, toolLength);
        QFETCH(QByteArray, offsets);
        QFETCH(QByteArray, afterReset);
        QFETCH(QByteArray, modes);
        auto board = bootedBoard(version);
        runLine(*board, "G0 X10 Y-3");
        // G54 so that here reads X5 Y0; G55 given outright; a G92 shift on G55.
        QCOMPARE(runLine(*board, "G10 L20 P1 X5 Y0"), QByteArray("ok\r\n"));
        QCOMPARE(runLine(*board, "G10 L2 P2 X1 Y2 Z3"), QByteArray("ok\r\n"));
        QCOMPARE(runLine(*board, "G55 G92 X8"), QByteArray("ok\r\n"));
        if (!toolLength.isEmpty())
            QCOMPARE(runLine(*board, toolLength), QByteArray("ok\r\n"));
        QCOMPARE(runLine(*board, "G91 G20 F10 M3 S100 M8 T2"), QByteArray("ok\r\n"));
        QVERIFY(ask(*board, "$G").contains(" G55 "));
        QVERIFY2(ask(*board, "$#").contains(offsets), qPrintable(ask(*board, "$#")));

        const auto storedKept = [&](const char *when) {
            const QByteArray now = ask(*board, "$#");
            QVERIFY2(now.startsWith("[G54:5.000,-3.000,0.000]\r\n[G55:1.000,2.000,3.000]\r\n"),
                     when);
            QVERIFY2(now.contains(afterReset), when);
            QVERIFY2(ask(*board, "$G").startsWith(modes), when);
        };
        send(*board, "\x18");
        drain(*board);
        storedKept("after a reset");
        // A reset changes nothing where the tool is: the work position follows G54.
        QCOMPARE(board->status().work[0], 5.0);
        board->portOpened(115200); // power cycle
        platform::sleepMs(1500);
        drain(*board);
        storedKept("after a power cycle");
    }

    // G10 P0 writes the active system on 1.1; older releases want P1-P6. "$G"
    // names the system chosen.
    void activeSystem_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("0.8c") << "0.8c" << QByteArray("error: Unsupported statement");
        QTest::newRow("0.9j") << "0.9j" << QByteArray("error: Invalid gcode ID:29");
        QTest::newRow("1.1h") << "1.1h" << QByteArray("ok");
    }

    void activeSystem()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, reply);
        auto board = bootedBoard(version);
        QCOMPARE(runLine(*board, "G56"), QByteArray("ok\r\n"));
        QVERIFY(ask(*board, "$G").contains(" G56 "));
        QCOMPARE(runLine(*board, "G10 L20 P0 X-4"), reply + "\r\n");
        const QByteArray offsets = ask(*board, "$#");
        QVERIFY(offsets.contains(reply == "ok" ? "[G56:4.000,0.000,0.000]"
                                               : "[G56:0.000,0.000,0.000]"));
        QVERIFY(offsets.contains("[G54:0.000,0.000,0.000]"));
    }
};

QTEST_GUILESS_MAIN(TestBoardOffsets)
#include "tst_boardoffsets.moc"
