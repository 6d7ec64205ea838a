#include "support/gcodeprobe.h"
#include "support/simfixture.h"

#include "common/workoffsets.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

WorkOffsets lastRead(const QSignalSpy &spy)
{
    return spy.isEmpty() ? WorkOffsets() : spy.last().at(0).value<WorkOffsets>();
}

} // namespace

// The offsets table's edits against the simulated boards: an axis of a work
// coordinate system written (G10 L2) or zeroed at the tool (G10 L20), in the
// board's report units whatever the options' units, and what the board lists read
// back after each change and after a reset.
class TestOffsetEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { simfixture::useVirtualClock(); }

    void edits_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("reportInches");
        QTest::addColumn<bool>("manualInches");
        QTest::newRow("0.9j") << "0.9j" << false << false;
        QTest::newRow("1.1h") << "1.1h" << false << false;
        QTest::newRow("1.1h, options in inches") << "1.1h" << false << true;
        QTest::newRow("1.1h, reports in inches") << "1.1h" << true << false;
    }

    void edits()
    {
        QFETCH(QString, version);
        QFETCH(bool, reportInches);
        QFETCH(bool, manualInches);
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        g.sendManualCommand("G0 X4 Y6 Z-5");
        if (reportInches)
            g.sendManualCommand("$13=1");
        if (manualInches) {
            ControlParams o = g.options();
            o.useMMForManualCommands = false;
            g.setOptions(o);
        }
        QSignalSpy read(&g, &GCode::workOffsetsRead);
        const double unit = reportInches ? 1 / 25.4 : 1; // a millimetre in report units
        const int from = int(board->linesRun().size());

        g.writeWorkOffset(1, 'X', 12.5 * unit, false);
        QVERIFY(std::abs(lastRead(read).systems[1][0] - 12.5 * unit) < 0.0001);
        g.writeWorkOffset(0, 'Z', 0, true);
        QVERIFY(std::abs(lastRead(read).systems[0][2] + 5 * unit) < 0.0001);
        QCOMPARE(board->status().work[2], 0.0);
        // Nothing but the axis named changed.
        QCOMPARE(lastRead(read).systems[1][1], 0.0);
        QCOMPARE(lastRead(read).systems[0][0], 0.0);
        // In the parser's units: the options'.
        QCOMPARE(simfixture::linesRunSince(*board, from).filter("G10"),
                 QStringList(
                     {manualInches ? "G10 L2 P2 X0.49213" : "G10 L2 P2 X12.500", "G10 L20 P1 Z0"}));
    }

    // After a reset the table shows what the board lists: G92 and the tool length
    // offset gone, the work coordinate systems kept.
    void afterAReset()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        g.sendManualCommand("G0 X4");
        g.writeWorkOffset(2, 'Y', -7, false);
        g.sendManualCommand("G92 X1");
        g.sendManualCommand("G43.1 Z2.5");
        QSignalSpy read(&g, &GCode::workOffsetsRead);
        QSignalSpy lines(&g, &GCode::trafficLine);

        g.endHalt(g.raiseSoftReset());

        const WorkOffsets after = lastRead(read);
        QVERIFY(!after.g92InForce());
        QCOMPARE(after.toolLength, 0.0);
        QCOMPARE(after.systems[2][1], -7.0);
        QStringList said;
        for (const QList<QVariant> &l : lines)
            said << l.at(0).toString();
        QVERIFY2(said.filter("cleared the G92 offset").size() == 1, qPrintable(said.join('|')));
        QVERIFY2(said.filter("cleared the tool length offset (G43.1 Z2.500)").size() == 1,
                 qPrintable(said.join('|')));
    }
};

QTEST_GUILESS_MAIN(TestOffsetEdits)
#include "tst_offsetedits.moc"
