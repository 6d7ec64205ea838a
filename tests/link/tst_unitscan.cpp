/*
 * Feeds canned replies straight into the two scan functions of a GCodeProbe, with no board or port
 * behind it. Each row gives a reply and the millimetre option, and the test checks the mismatch
 * flag the scan leaves. The parser flag follows each parser state reply in both directions, while
 * the report flag can be raised by a scan but is not lowered by one.
 */
#include "support/gcodeprobe.h"

#include <QTest>

// Reading the board's unit choices out of its "$G" and settings replies.
class TestUnitScan : public QObject
{
    Q_OBJECT

private slots:
    void parserState_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("optionMm");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("mismatch");

        const QString inches = "[G0 G54 G17 G20 G90 G94 M0 M5 M9 T0 F250.000]";
        const QString mm = "[G0 G54 G17 G21 G90 G94 M0 M5 M9 T0 F0. S0.]";
        // In the rows that name a unit, the flag starts as the opposite of the expected result, so
        // a scan that leaves it alone fails.
        QTest::newRow("inches, option mm") << inches << true << false << true;
        QTest::newRow("inches, option inches") << inches << false << true << false;
        QTest::newRow("mm, option mm") << mm << true << true << false;
        QTest::newRow("mm, option inches") << mm << false << false << true;
        // Without G20 or G21 the state does not agree with the millimetre option, so the flag goes
        // up.
        QTest::newRow("no unit word") << "[G0 G54 G17 G90]" << true << false << true;
        // A reply that is no parser state leaves the flag as it was: raised here, clear in the
        // next row.
        QTest::newRow("not a parser state") << "ok" << true << true << true;
        QTest::newRow("not a parser state, kept clear") << "Grbl 0.9j" << true << false << false;
        // "G200" is not the inches word.
        QTest::newRow("word match is exact") << "[G200 G21]" << true << true << false;
    }

    void parserState()
    {
        QFETCH(QString, reply);
        QFETCH(bool, optionMm);
        QFETCH(bool, before);
        QFETCH(bool, mismatch);

        GCodeProbe g;
        g.controlParams.useMMForManualCommands = optionMm;
        g.parserUnitsMismatch = before;
        g.scanParserState(reply);
        QCOMPARE(g.parserUnitsMismatch, mismatch);
    }

    void settingsReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("optionMm");
        QTest::addColumn<bool>("mismatch");

        // The %1 takes the value of $13. The $130 line behind it has the same first characters and
        // must not be read as setting 13.
        const QString listing09 = "$11=0.010 (junction deviation, mm)\r\n$12=0.002 (arc tolerance, "
                                  "mm)\r\n$13=%1 (report inches, bool)\r\n$130=200.000 (x max "
                                  "travel, mm)\r\nok\r\n";
        QTest::newRow("mm reports, option mm") << listing09.arg(0) << true << false;
        QTest::newRow("inch reports, option mm") << listing09.arg(1) << true << true;
        QTest::newRow("mm reports, option inches") << listing09.arg(0) << false << true;
        QTest::newRow("inch reports, option inches") << listing09.arg(1) << false << false;
        QTest::newRow("older listing") << "$12=3 (n-decimals, int)\r\n$13=1 (report inches, "
                                          "bool)\r\n$14=1 (auto start, bool)\r\nok\r\n"
                                       << true << true;
        // Only a line with a description counts.
        QTest::newRow("bare listing") << "$12=0.002\r\n$13=1\r\n$20=0\r\nok\r\n" << true << false;
        // Matching on "$13" alone would take this 1.000 for inch reports and raise the flag.
        QTest::newRow("no setting 13") << "$130=1.000 (x max travel, mm)\r\nok\r\n"
                                       << true << false;
        QTest::newRow("value other than 0 means inches") << "$13=true (report inches, bool)\r\n"
                                                         << true << true;
    }

    void settingsReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, optionMm);
        QFETCH(bool, mismatch);

        GCodeProbe g;
        g.controlParams.useMMForManualCommands = optionMm;
        g.scanSettingsReply(reply);
        QCOMPARE(g.reportUnitsMismatch, mismatch);

        // The scan raises the flag, never clears it.
        g.reportUnitsMismatch = true;
        g.scanSettingsReply(reply);
        QCOMPARE(g.reportUnitsMismatch, true);
    }
};

QTEST_GUILESS_MAIN(TestUnitScan)
#include "tst_unitscan.moc"
