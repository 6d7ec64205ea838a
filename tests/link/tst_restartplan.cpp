#include "common/gcodelines.h"
#include "link/restartplan.h"
#include "support/jobfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace gcode;

namespace {

constexpr double zRate = 100;

// The boards the rows plan for. Machine zero at the top of the travel: G54 puts
// the work zero 100 mm along X, 50 along Y and 20 down; G55 elsewhere.
RestartBoard board(const QString &kind)
{
    RestartBoard b;
    b.setup.workOffsets[0] = {-100, -50, -20, 0};
    b.setup.workOffsets[1] = {-200, -60, -30, 0};
    if (kind != QLatin1String("unknown offsets"))
        b.setup.workOffsetsKnown.fill(xyzAxes);
    b.setup.g92Known = xyzAxes;
    if (kind == QLatin1String("laser"))
        b.laserMode = true;
    if (kind == QLatin1String("0.9"))
        b.generation = grbl::Generation::V09;
    if (kind == QLatin1String("tool up high"))
        b.machine = Point{-130, -40, 0, 0}; // work (-30, 10, 20): above the file's 5
    if (kind == QLatin1String("tool low"))
        b.machine = Point{-130, -40, -19, 0};
    return b;
}

RestartPlan planFor(const QStringList &file, const RestartRequest &request, const RestartBoard &b)
{
    static QTemporaryDir dir;
    GCodeLines lines;
    if (!lines.open(jobfile::writeNew(dir.path(), file)))
        return {};
    return RestartPlanner(request, b).plan(lines);
}

// The board after a reset with the offsets of the row's board: where the
// preamble starts from.
Setup boardNow(const RestartBoard &b)
{
    Setup now;
    now.workOffsets = b.setup.workOffsets;
    now.workOffsetsKnown = b.setup.workOffsetsKnown;
    now.g92Known = allAxes;
    if (b.machine) {
        for (std::size_t a = 0; a < 3; ++a)
            now.workPosition[a] = (*b.machine)[a] - b.setup.workOffsets[0][a];
        now.workPositionKnown = xyzAxes;
    }
    return now;
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-4;
}

} // namespace

// Starting a job from one of its lines: the preamble that sets the state the file
// is in before that line and brings the tool there, and the starts refused.
class TestRestartPlan : public QObject
{
    Q_OBJECT

private slots:
    void preambles_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("preamble"); // lines joined by " | "

        const QStringList pocket{"G21 G90 G54", "G0 Z5",       "G0 X10 Y10", "M3 S12000",
                                 "G1 Z-1 F200", "G1 X20 F600", "G1 Y20"};
        QTest::newRow("millimetres")
            << pocket << 7 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X20 Y10 | M3 S12000 | M9 | "
               "G4 P3 | G1 Z-1 F100 | F600";
        // The same on a board without G43.1 or M7; the tool already above the
        // safe height stays there until it is over the start.
        QTest::newRow("0.9: no mist")
            << QStringList{"G0 X0 Y0 Z5", "M3 S1000", "M7", "M8", "G1 Z-1 F100", "G1 X5"} << 6
            << "0.9"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X0 "
               "Y0 | M3 S1000 | M8 | G4 P3 | G1 Z-1 F100 | F100";
        QTest::newRow("tool above the safe height")
            << pocket << 7 << "tool up high"
            << "G21 G90 G94 G17 G54 | G92.1 | G49 | G0 X20 Y10 | G0 Z5 | M3 S12000 | M9 | G4 P3 | "
               "G1 Z-1 F100 | F600";
        QTest::newRow("tool below the safe height")
            << pocket << 7 << "tool low"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X20 Y10 | M3 S12000 | M9 | "
               "G4 P3 | G1 Z-1 F100 | F600";
        // Inches: the approach in millimetres, the file's units last; its feed
        // of 20 in/min is 508 mm/min whichever units F is read in.
        QTest::newRow("inches") << QStringList{"G20 G90",   "G0 Z0.2",       "G0 X1 Y1",
                                               "M3 S10000", "G1 Z-0.05 F10", "G1 X2 F20",
                                               "G1 Y2"}
                                << 7 << "g54"
                                << "G21 G90 G94 G17 G54 | G53 G0 Z-14.92 | G92.1 | G49 | G0 X50.8 "
                                   "Y25.4 | M3 S10000 | M9 | G4 P3 | G1 Z-1.27 F100 | F508 | G20";
        QTest::newRow("incremental from a known start")
            << QStringList{"G90 G0 X0 Y0 Z5", "G91", "G1 Z-6 F100", "G1 X10", "G1 Y10"} << 5
            << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X10 Y0 | M5 | M9 | G1 Z-1 "
               "F100 | F100 | G91";
        QTest::newRow("G55") << QStringList{"G55", "G0 Z3", "G0 X1 Y2", "G1 Z-1 F150", "G1 X5"} << 5
                             << "g54"
                             << "G21 G90 G94 G17 G55 | G53 G0 Z-27 | G92.1 | G49 | G0 X1 Y2 | M5 "
                                "| M9 | G1 Z-1 F100 | F150";
        // G92 set by the file: the approach runs without it, then it is set again
        // where the start lies, so that the start line reads the same numbers.
        QTest::newRow("G92 set by the file")
            << QStringList{"G0 X10 Y10 Z10", "G92 X0 Y0 Z0", "G0 Z5",
                           "G1 Z-1 F100",    "G1 X5 F300",   "G1 Y5"}
            << 6 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-5 | G92.1 | G49 | G0 X15 Y10 | M5 | M9 | G1 Z9 "
               "F100 | F300 | G92 X5 Y0 Z-1";
        QTest::newRow("tool length and a work offset set by the file")
            << QStringList{"G10 L2 P2 X1 Y2 Z3", "G55 G43.1 Z2.5", "G0 X0 Y0 Z5", "G1 Z-1 F100",
                           "G1 X5"}
            << 5 << "g54"
            << "G21 G90 G94 G17 G55 | G53 G0 Z10.5 | G10 L2 P2 X1 Y2 Z3 | G92.1 | G43.1 Z2.5 | "
               "G0 X0 Y0 | M5 | M9 | G1 Z-1 F100 | F100";
        // An arc in G18 rises above its ends: the safe height is its top.
        QTest::newRow("arc in ZX above its ends")
            << QStringList{"G0 X0 Y0 Z0", "G18 G3 X10 Z0 I5 K0 F200", "G1 X20"} << 3 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X10 Y0 | M5 | M9 | G1 Z0 "
               "F100 | F200 | G18";
        // The start line names its arc (by centre or by radius): no mode to set.
        const QStringList arcs{"G0 X0 Y0 Z2", "G1 Z-1 F100", "G2 X10 Y0 I5 J0 F300", "G3 X0 Y0 R5",
                               "G2 X10 Y0 I5 J0"};
        QTest::newRow("arc by centre")
            << arcs << 5 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-18 | G92.1 | G49 | G0 X0 Y0 | M5 | M9 | G1 Z-1 "
               "F100 | F300";
        QTest::newRow("arc by radius")
            << arcs << 4 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-18 | G92.1 | G49 | G0 X10 Y0 | M5 | M9 | G1 Z-1 "
               "F100 | F300";
        // A laser needs no time to start and fires only once the start line moves;
        // a file without Z leaves the head at its height.
        QTest::newRow("laser without Z")
            << QStringList{"G21 G90", "M4 S500", "G0 X0 Y0", "G1 X10 F1000", "G1 Y10"} << 5
            << "laser"
            << "G21 G90 G94 G17 G54 | G92.1 | G49 | G0 X10 Y0 | M4 S500 | M9 | F1000 | G1 X10";
        QTest::newRow("laser with Z")
            << QStringList{"G0 X0 Y0 Z5", "M3 S800", "G1 Z0 F300", "G1 X10", "G1 Y10"} << 5
            << "laser"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X10 Y0 | G1 Z0 F100 | M3 "
               "S800 | M9 | F300";
        QTest::newRow("spindle off at the start")
            << QStringList{"M3 S1000", "G0 Z5", "G0 X0 Y0", "G1 Z-1 F100",
                           "G1 X5",    "M5",    "G0 Z5",    "G0 X20"}
            << 8 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X5 Y0 | M5 S1000 | M9 | G1 "
               "Z5 F100 | F100 | G0 Z5";
        QTest::newRow("coolant on")
            << QStringList{"G0 X0 Y0 Z5", "M3 S2000 M8", "M7", "G1 Z-2 F120", "G1 X3"} << 5 << "g54"
            << "G21 G90 G94 G17 G54 | G53 G0 Z-15 | G92.1 | G49 | G0 X0 Y0 | M3 S2000 | M7 | M8 | "
               "G4 P3 | G1 Z-2 F100 | F120";
        // Without the board's offsets the retract goes in work coordinates.
        QTest::newRow("offsets not known")
            << pocket << 7 << "unknown offsets"
            << "G21 G90 G94 G17 G54 | G92.1 | G49 | G0 Z5 | G0 X20 Y10 | M3 S12000 | M9 | G4 P3 "
               "| G1 Z-1 F100 | F600";
        QTest::newRow("from the first line") << pocket << 1 << "g54"
                                             << "";
    }

    void preambles()
    {
        QFETCH(QStringList, file);
        QFETCH(int, start);
        QFETCH(QString, kind);
        QFETCH(QString, preamble);
        RestartRequest request;
        request.startLine = start;
        request.zRateMmPerMin = zRate;
        const RestartBoard b = board(kind);
        const RestartPlan plan = planFor(file, request, b);
        QCOMPARE(plan.refusal, QString());
        QCOMPARE(plan.preamble.join(QStringLiteral(" | ")), preamble);
        QCOMPARE(plan.fileLines, file.size());

        // Run as the board runs it, the preamble leaves the state the file has
        // before the start line, and its moves keep to the safe height.
        Interpreter run(boardNow(b));
        for (const QString &line : plan.preamble) {
            QVERIFY2(line.size() <= 79, qPrintable(line));
            const LineOutcome &o = run.take(line.toStdString());
            QVERIFY2(!o.refused(), qPrintable(line));
            for (int k = 0; k < o.moveCount; ++k) {
                const Move &m = o.moves[k];
                const bool acrossXY =
                    !near(m.from[AxisX], m.to[AxisX]) || !near(m.from[AxisY], m.to[AxisY]);
                // Offsets differ between the frames; heights compare in work Z.
                const double fromZ = m.from[AxisZ] - m.workOffset[AxisZ];
                const double toZ = m.to[AxisZ] - m.workOffset[AxisZ];
                if (acrossXY && (m.fromKnown & axisBit(AxisZ))) {
                    QVERIFY2(fromZ >= plan.safeZ - 1e-4 && toZ >= plan.safeZ - 1e-4,
                             qPrintable(line));
                }
                if (toZ < fromZ - 1e-9 && m.kind != MoveKind::Rapid)
                    QVERIFY2(m.feed <= zRate + 1e-9, qPrintable(line));
                if (toZ < fromZ - 1e-9 && m.kind == MoveKind::Rapid)
                    QVERIFY2(toZ >= plan.safeZ - 1e-4, qPrintable(line));
            }
        }
        if (start == 1)
            return;
        const State &s = run.state();
        const State &want = plan.state;
        Modes modes = s.modes;
        modes.motion = want.modes.motion; // an arc's mode is the start line's to name
        if (b.generation != grbl::Generation::V11)
            modes.mist = want.modes.mist; // M7 came in with 1.1
        if (want.modes.motion == Motion::Rapid || want.modes.motion == Motion::Linear)
            QCOMPARE(int(s.modes.motion), int(want.modes.motion));
        QVERIFY(modes == want.modes);
        if (want.feed > 0)
            QVERIFY(near(s.feed, want.feed));
        QCOMPARE(s.spindleSpeed, want.spindleSpeed);
        QCOMPARE(s.tool, want.tool);
        QCOMPARE(s.toolLength, want.toolLength);
        const AxisMask axes = want.workKnown & allAxes;
        for (int a = 0; a < axisCount; ++a) {
            if (!(axes & axisBit(a)))
                continue;
            QVERIFY2(near(s.work()[std::size_t(a)], want.work()[std::size_t(a)]),
                     qPrintable(QStringLiteral("axis %1").arg(a)));
            QVERIFY(near(s.g92[std::size_t(a)], want.g92[std::size_t(a)]));
        }
    }

    // Starts that cannot be made safe are refused with the reason, naming the
    // lines concerned; a tool change is passed once its tool is in the spindle.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("tool");        // said to be in the spindle; -1: not said
        QTest::addColumn<QString>("refusal"); // empty: planned

        const QStringList changes{"T1 M6", "G0 X0 Y0 Z5", "T2 M6 (6 mm end mill)",
                                  "G0 X5", "G1 Z-1 F100", "G1 X9"};
        QTest::newRow("past a tool change") << changes << 6 << -1
                                            << "Line 6 comes after the tool change to T2 on "
                                               "line 3: load tool T2, then say that it is in the "
                                               "spindle.";
        QTest::newRow("past a tool change, its tool loaded") << changes << 6 << 2 << "";
        QTest::newRow("another tool loaded") << changes << 6 << 1
                                             << "Line 6 comes after the tool change to T2 on "
                                                "line 3: load tool T2, then say that it is in the "
                                                "spindle.";
        QTest::newRow("incremental from an unknown start")
            << QStringList{"G91", "G0 X5 Y5 Z5", "G1 X5 F100", "G1 Y5"} << 4 << -1
            << "Line 4 is in an incremental (G91) block that starts from a position the file "
               "does not give, so where line 4 starts cannot be known.";
        QTest::newRow("G92 after a probe")
            << QStringList{"G0 X0 Y0 Z5", "G38.2 Z-20 F50", "G92 Z0", "G0 Z5", "G1 X5 F100"} << 5
            << -1
            << "Line 3 sets G92 offsets where the file does not say where the machine is (after "
               "homing, a probe or a move to a stored position), so the offsets in force at line "
               "5 cannot be known.";
        QTest::newRow("after homing")
            << QStringList{"G0 X0 Y0 Z0", "$H", "G1 X5 F100", "G1 Y5"} << 4 << -1
            << "After line 2 the machine's position is the board's to know (homing, a probe or a "
               "move to a stored position), so where line 4 starts cannot be known. Start from a "
               "line after the file's next move to X, Y and Z.";
        QTest::newRow("no position yet")
            << QStringList{"G21", "M3 S100", "G1 F100"} << 3 << -1
            << "The file gives no position on X and Y before line 3, so where it starts cannot be "
               "known.";
        QTest::newRow("an arc mode the start line moves in")
            << QStringList{"G0 X0 Y0 Z1", "G2 X10 Y0 R5 F100", "X0 Y0 R5"} << 3 << -1
            << "Line 3 moves in the arc mode (G2 or G3) an earlier line set, which no board "
               "takes without an arc: start from the line that names it.";
        QTest::newRow("past the end")
            << QStringList{"G0 X0"} << 3 << -1 << "The file ends at line 1: there is no line 3.";
        QTest::newRow("no line 0")
            << QStringList{"G0 X0"} << 0 << -1 << "There is no line 0: lines count from 1.";
    }

    void refusals()
    {
        QFETCH(QStringList, file);
        QFETCH(int, start);
        QFETCH(int, tool);
        QFETCH(QString, refusal);
        RestartRequest request;
        request.startLine = start;
        request.toolInSpindle = tool;
        const RestartPlan plan = planFor(file, request, board("g54"));
        QCOMPARE(plan.refusal, refusal);
        QCOMPARE(plan.preamble.isEmpty(), !refusal.isEmpty());
        if (refusal.isEmpty() && tool > 0)
            QVERIFY(plan.preamble.contains(QStringLiteral("T%1").arg(tool)));
        // A job that ran through the tool change itself needs no word on it.
        request.resume = true;
        if (QTest::currentDataTag() == QLatin1String("past a tool change"))
            QVERIFY(planFor(file, request, board("g54")).ok());
    }
};

QTEST_GUILESS_MAIN(TestRestartPlan)
#include "tst_restartplan.moc"
