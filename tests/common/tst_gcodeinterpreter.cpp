/*
 * Feeds short G-code programs to the interpreter line by line and compares what it reports with
 * expected text. A row gives a starting setup, a program and the entries it is about; describe()
 * turns the last line's outcome and the state after it into a map of texts, and the row's entries
 * are looked up there. A second test follows one program and looks at the state after each of its
 * lines.
 */
#include "common/gcodeinterpreter.h"

#include <QMap>
#include <QTest>

#include <cmath>

using namespace gcode;

namespace {

// Residue below 5e-10 and a negative zero both come out as "0"; the rest keeps six significant
// digits, so 18.660254 reads 18.6603.
QString number(double v)
{
    return QString::number(std::fabs(v) < 5e-10 ? 0.0 : v, 'g', 6);
}

// X,Y,Z with "?" for an axis not known; the fourth axis only when it is not 0.
QString point(const Point &p, AxisMask known = allAxes)
{
    QStringList parts;
    const int axes = p[AxisFourth] != 0 ? axisCount : 3;
    for (int a = 0; a < axes; ++a)
        parts << (known & axisBit(a) ? number(p[std::size_t(a)]) : QStringLiteral("?"));
    return parts.join(u',');
}

QString modesText(const Modes &m)
{
    // Indexed by the enum's value, so the order of these names has to follow the enum's; the same
    // holds for the other name tables here.
    static const char *const motions[] = {"G0",    "G1",    "G2",    "G3", "G38.2",
                                          "G38.3", "G38.4", "G38.5", "G80"};
    static const char *const planes[] = {"G17", "G18", "G19"};
    QStringList words{motions[int(m.motion)], planes[int(m.plane)], m.inches ? "G20" : "G21",
                      m.incremental ? "G91" : "G90"};
    // Written only when on, so a row whose modes lack G90.1 also checks that it is off.
    if (m.absoluteArcCentres)
        words << "G90.1";
    words << (m.inverseTime ? "G93" : "G94") << QStringLiteral("G%1").arg(54 + m.workSystem);
    words << (m.spindle == Spindle::Clockwise          ? "M3"
              : m.spindle == Spindle::CounterClockwise ? "M4"
                                                       : "M5");
    if (m.mist)
        words << "M7";
    if (m.flood)
        words << "M8";
    if (!m.mist && !m.flood)
        words << "M9";
    return words.join(u' ');
}

// Gives kind, start>end and then what the kind adds, such as "arc cw XY 0,0,0>10,0,0 c5,0 r5 s-180
// F100": centre, radius, sweep in degrees, feed.
QString moveText(const Move &m)
{
    static const char *const kinds[] = {"rapid", "feed", "arc", "probe", "jog"};
    // The G18 plane has Z as its first axis, so an arc centre there is printed as Z, then X.
    static const char *const planes[] = {"XY", "ZX", "YZ"};
    QString text = QString::fromLatin1(kinds[int(m.kind)]);
    if (m.kind == MoveKind::Arc)
        text += QStringLiteral(" %1 %2").arg(m.clockwise ? "cw" : "ccw", planes[int(m.plane)]);
    // No mask of known axes is passed, so an axis not yet known shows the number the interpreter
    // holds for it, 0 in the rows below.
    text += u' ' + point(m.from) + u'>' + point(m.to);
    if (m.kind == MoveKind::Arc)
        text += QStringLiteral(" c%1,%2 r%3 s%4")
                    .arg(number(m.arc.centreU), number(m.arc.centreV), number(m.arc.radius),
                         number(m.arc.sweep * 180 / M_PI));
    if (m.inverseTime > 0)
        text += QStringLiteral(" inv") + number(m.inverseTime);
    else if (m.kind != MoveKind::Rapid)
        text += QStringLiteral(" F") + number(m.feed);
    return text;
}

// Everything the line did and left, one entry per key.
QMap<QString, QString> describe(const LineOutcome &line, const State &s)
{
    static const char *const kinds[] = {"empty", "block", "system", "delimiter", "overlong"};
    QMap<QString, QString> d;
    d["kind"] = kinds[int(line.kind)];
    d["result"] =
        line.refused() ? QStringLiteral("error:%1").arg(boardErrorCode(line.refusal)) : "ok";
    QStringList moves;
    for (int k = 0; k < line.moveCount; ++k)
        moves << moveText(line.moves[k]);
    d["moves"] = moves.join(QStringLiteral(" | "));
    // Empty for no dwell at all, which sets it apart from a dwell of 0 seconds.
    d["dwell"] = line.dwell ? number(line.dwellSeconds) : QString();
    static const char *const flows[] = {"", "pause", "optional", "end"};
    d["flow"] = flows[int(line.flow)];
    d["lost"] = line.positionLost ? "yes" : "no";

    d["modes"] = modesText(s.modes);
    d["F"] = s.feedKnown ? number(s.feed) : QStringLiteral("?");
    d["S"] = number(s.spindleSpeed);
    d["T"] = QString::number(s.tool);
    d["TLO"] = number(s.toolLength);
    // Position is held in the frame G54 had at the start of the job, whatever work system is
    // active later. In the board setup G54 is at -100, so machine X -200 is pos -100. The offsets
    // and stored positions below are given in the same frame: G55, at -200 on the machine, reads
    // -100.
    d["pos"] = point(s.position, s.positionKnown);
    d["work"] = point(s.work(), s.workKnown);
    d["machine"] = point(s.machine(), s.machineKnown());
    d["g92"] = point(s.g92, s.g92Known);
    for (int k = 0; k < workSystems; ++k)
        d[QStringLiteral("G%1").arg(54 + k)] =
            point(s.workOffsets[std::size_t(k)], s.workOffsetsKnown[std::size_t(k)]);
    d["G28"] = point(s.stored[0], s.storedKnown[0]);
    d["G30"] = point(s.stored[1], s.storedKnown[1]);
    return d;
}

// The state the interpreter starts from: a board after its reset ("reset"), one
// whose offsets and position are read from the board ("board"), and a job joined
// with its position known and the board's feed not ("joined").
Setup setupNamed(const QString &name)
{
    // Reset is what a plain Setup gives, and a name not listed falls through to it.
    Setup s;
    if (name == "board") {
        s.workOffsets[0] = {-100, -50, -20, 0};
        s.workOffsets[1] = {-200, -60, -20, 0};
        s.workOffsetsKnown.fill(allAxes);
        s.stored[0] = {0, 0, 0, 0};
        s.stored[1] = {-10, -10, 0, 0};
        s.storedKnown.fill(allAxes);
        s.workPositionKnown = allAxes;
    } else if (name == "joined") {
        s.workPositionKnown = allAxes;
        // With the feed not known, a feed move without F is taken instead of refused with error
        // 22.
        s.feedKnown = false;
    }
    return s;
}

} // namespace

// The interpreter every reader of job files relies on: each row is a program and
// what its last line did and left, against Grbl 1.1's own reading of it. A row
// names only the entries it is about ("key=value; key=value").
class TestGCodeInterpreter : public QObject
{
    Q_OBJECT

private slots:
    // A program is split at its newlines, and the outcomes of the lines before the last are not
    // checked. A "?" stands for an axis whose value the program has not settled.
    void statesAfterLines_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");

        const auto row = [](const char *name, const char *setup, const char *program,
                            const char *expected) {
            QTest::newRow(name) << setup << program << expected;
        };

        // Start and plain moves.
        row("a board after its reset", "reset", "(nothing)",
            "kind=empty; modes=G0 G17 G21 G90 G94 G54 M5 M9; F=0; pos=?,?,?; work=?,?,?");
        row("rapid", "reset", "G0 X10 Y5",
            "moves=rapid 0,0,0>10,5,0; pos=10,5,?; work=10,5,?; machine=?,?,?");
        row("machine position from the board's offsets", "board", "G0 X10 Y5",
            "pos=10,5,0; work=10,5,0; machine=-90,-45,-20");
        // The G1 of a refused line is not kept: the motion mode is still G0.
        row("a feed move without a feed", "reset", "G1 X10",
            "result=error:22; modes=G0 G17 G21 G90 G94 G54 M5 M9; moves=");
        row("feed move", "reset", "G1 X10 F500",
            "result=ok; F=500; moves=feed 0,0,0>10,0,0 F500; modes=G1 G17 G21 G90 G94 G54 M5 M9");
        row("G1 alone asks for a feed", "reset", "G1", "result=error:22");
        row("G1 alone with a feed set", "reset", "F100\nG1",
            "result=ok; moves=; modes=G1 G17 G21 G90 G94 G54 M5 M9");
        row("G0 alone", "reset", "G0", "result=ok; moves=");
        row("a joined job's feed is the board's", "joined", "G1 X10",
            "result=ok; F=?; moves=feed 0,0,0>10,0,0 F0; pos=10,0,0");
        // Blanks inside a number are dropped, so "x1 0" is X10 and "f5 0 0" is F500.
        row("words in any case, comments, blanks in numbers", "reset",
            "g 1 (cut) x1 0 f5 0 0 ; done", "moves=feed 0,0,0>10,0,0 F500");
        row("line numbers", "reset", "N10 G0 X1", "result=ok; pos=1,?,?");
        row("line number beyond the board's", "reset", "N10000000 G0 X1", "result=error:27");
        row("block delete runs", "reset", "/G0 X5", "kind=block; moves=rapid 0,0,0>5,0,0");
        row("program delimiter", "reset", "G0 X1\n%", "kind=delimiter; result=ok; pos=1,?,?");
        row("fourth axis", "reset", "G0 A90", "pos=?,?,?,90");

        // Units and distance modes.
        row("inches", "reset", "G20 G0 X1 Y2",
            "pos=25.4,50.8,?; modes=G0 G17 G20 G90 G94 G54 M5 M9");
        // The state holds mm whatever the units: 10 inches a minute is 254 mm.
        row("inch feed", "reset", "G20 G1 X1 F10", "F=254; moves=feed 0,0,0>25.4,0,0 F254");
        // An increment on an unknown axis leaves it unknown.
        row("G91 from where the file has not said", "reset", "G91 G0 X5 Y-2",
            "pos=?,?,?; work=?,?,?; modes=G0 G17 G21 G91 G94 G54 M5 M9");
        row("G91 after absolute words", "reset", "G0 X0 Y0 Z0\nG91 G0 X5 Y-2",
            "pos=5,-2,0; moves=rapid 0,0,0>5,-2,0");
        // The Z target is a machine coordinate and the offset to it is not known, so Z stops being
        // known while X and Y stay.
        row("G53 moves in machine coordinates, unknown here", "reset",
            "G0 X0 Y0 Z0\nG91 G53 G0 Z-5", "pos=0,0,?; work=0,0,?");
        row("G53 with the board's offsets", "board", "G53 G0 Z-5",
            "pos=0,0,15; work=0,0,15; machine=-100,-50,-5");
        row("G53 needs G0 or G1", "reset", "G53 G2 X2 I1 F100", "result=error:30");
        row("G53 alone", "reset", "G53", "result=ok; moves=");

        // Arcs.
        row("clockwise by I J", "reset", "G0 X0 Y0\nG2 X10 Y0 I5 J0 F100",
            "moves=arc cw XY 0,0,0>10,0,0 c5,0 r5 s-180 F100; pos=10,0,?");
        row("counter-clockwise", "reset", "G0 X0 Y0\nG3 X10 Y0 I5 F100",
            "moves=arc ccw XY 0,0,0>10,0,0 c5,0 r5 s180 F100");
        row("by R the short way", "reset", "G0 X0 Y0\nG2 X10 Y0 R5 F100",
            "moves=arc cw XY 0,0,0>10,0,0 c5,0 r5 s-180 F100");
        row("negative R the long way", "reset", "G0 X0 Y10\nG2 X10 Y10 R-10 F100",
            "moves=arc cw XY 0,10,0>10,10,0 c5,18.6603 r10 s-300 F100");
        row("full circle", "reset", "G0 X10 Y0\nG2 X10 Y0 I-10 J0 F100",
            "moves=arc cw XY 10,0,0>10,0,0 c0,0 r10 s-360 F100");
        row("helix", "reset", "G0 X0 Y0 Z0\nG2 X10 Y0 Z-2 I5 F100",
            "moves=arc cw XY 0,0,0>10,0,-2 c5,0 r5 s-180 F100");
        row("in the ZX plane", "reset", "G0 X0 Y0 Z0\nG18 G2 X10 Z0 I5 K0 F100",
            "moves=arc cw ZX 0,0,0>10,0,0 c0,5 r5 s-180 F100");
        row("in the YZ plane", "reset", "G0 X0 Y0 Z0\nG19 G3 Y10 Z0 J5 F100",
            "moves=arc ccw YZ 0,0,0>0,10,0 c5,0 r5 s180 F100");
        // I15 is the centre itself; taken as an offset it would put the centre at 25.
        row("G90.1 centres", "reset", "G0 X10 Y0\nG90.1 G2 X20 I15 J0 F100",
            "moves=arc cw XY 10,0,0>20,0,0 c15,0 r5 s-180 F100; "
            "modes=G2 G17 G21 G90 G90.1 G94 G54 M5 M9");
        // The centre is a G55 coordinate, so X 5 becomes 5 - 100 = -95 in the fixed frame and Y 0
        // becomes -10.
        row("G90.1 centres in the work system", "board", "G55 G0 X0 Y0\nG90.1 G2 X10 I5 J0 F100",
            "moves=arc cw XY -100,-10,0>-90,-10,0 c-95,-10 r5 s-180 F100");
        // The radii are 5.002 at the start and 4.998 at the end, 0.004 apart and within the 0.005
        // allowed; the next row's 4 and 6 are not.
        row("end off its circle within the board's tolerance", "reset",
            "G0 X0 Y0\nG2 X10 I5.002 F100", "result=ok");
        row("end off its circle", "reset", "G0 X0 Y0\nG2 X10 I4 F100", "result=error:33");
        row("R ends at the start", "reset", "G0 X3 Y0\nG2 X3 Y0 R5 F100", "result=error:33");
        row("R too short", "reset", "G0 X0 Y0\nG2 X10 R4.9 F100", "result=error:34");
        row("no axis word", "reset", "G2 I5 J-2 F100", "result=error:26");
        row("no axis word in the plane", "reset", "G2 Z5 I5 F100", "result=error:32");
        row("no centre offset in the plane", "reset", "G0 X0 Y0\nG2 X2 K1 F100", "result=error:35");
        row("a refused line changes nothing", "reset", "G0 X0 Y0\nG91 G2 X10 I4 F100",
            "result=error:33; modes=G0 G17 G21 G90 G94 G54 M5 M9; F=0; pos=0,0,?");

        // Feed modes.
        row("inverse time", "reset", "G93 G1 X10 F2",
            "moves=feed 0,0,0>10,0,0 inv2; modes=G1 G17 G21 G90 G93 G54 M5 M9");
        // An F counts for its own line in inverse time, so the second line has none.
        row("inverse time asks for F on every move", "reset", "G93 G1 X10 F2\nX20",
            "result=error:22");
        row("back from inverse time the feed is unset", "reset", "G93 G1 X10 F2\nG94 G1 X20",
            "result=error:22");

        // Work systems and offsets.
        row("G55 with the board's offsets", "board", "G55 G0 X0 Y0",
            "pos=-100,-10,0; work=0,0,0; machine=-200,-60,-20; G55=-100,-10,0");
        // Moving to X2 in a system with an unknown offset settles work X but unsettles its
        // position; Y and Z, not moved, keep their position and lose their work value.
        row("G55 with its offset unknown", "reset", "G0 X1 Y1 Z1\nG55 G0 X2",
            "pos=?,1,1; work=2,?,?");
        // In the fixed frame the offset is 5 - (-100) = 105 and 6 - (-50) = 56; Z is not named and
        // stays. The machine does not move, so work X becomes 0 - 105.
        row("G10 L2 sets a system", "board", "G10 L2 P2 X5 Y6\nG55",
            "G55=105,56,0; work=-105,-56,0; machine=-100,-50,-20");
        // The 5 is a machine coordinate, and without the machine's frame it cannot be placed, so
        // G54 loses X.
        row("G10 L2 with the machine's frame unknown", "reset", "G10 L2 P1 X5", "G54=?,0,0");
        row("G10 L20 makes the position read a value", "reset", "G0 X10 Y0 Z0\nG10 L20 P1 X0",
            "G54=10,0,0; work=0,0,0; pos=10,0,0");
        row("G10 L20 P0 is the active system", "reset", "G0 X10 Y0 Z0\nG55\nG10 L20 P0 X3",
            "G55=7,?,?; work=3,?,?; pos=10,0,0");
        row("G10 without L", "reset", "G10 P1 X0", "result=error:28");
        row("G10 beyond G59", "reset", "G10 L2 P7 X0", "result=error:29");
        row("G10 L3", "reset", "G10 L3 P1 X0", "result=error:20");
        row("G10 without axes", "reset", "G10 L2 P1", "result=error:26");
        row("G92", "reset", "G0 X10 Y0 Z0\nG92 X0", "g92=10,0,0; work=0,0,0; pos=10,0,0");
        row("G92 then a move", "reset", "G0 X10 Y0 Z0\nG92 X0\nG0 X5", "pos=15,0,0; work=5,0,0");
        row("G92 where the file has not said", "reset", "G92 X0", "work=0,?,?; g92=?,0,0");
        row("G92.1", "reset", "G0 X10 Y0 Z0\nG92 X0\nG92.1", "g92=0,0,0; work=10,0,0");
        row("G92 without axes", "reset", "G92", "result=error:26");
        row("tool length", "board", "G43.1 Z5", "TLO=5; work=0,0,-5; pos=0,0,0");
        row("G49", "board", "G43.1 Z5\nG49", "TLO=0; work=0,0,0");
        row("tool length in inches", "reset", "G20 G43.1 Z1", "TLO=25.4");
        row("G43.1 on other axes", "reset", "G43.1 X1 Z1", "result=error:37");
        row("G43.1 without Z", "reset", "G43.1", "result=error:37");
        // The offsets become 0 on the machine, which is 100,50,20 in the fixed frame, and work
        // then equals machine.
        row("$RST=# clears the offsets", "board", "$RST=#",
            "kind=system; G54=100,50,20; G55=100,50,20; G28=100,50,20; work=-100,-50,-20");

        // G28 and G30.
        row("G28 to a stored position not known", "reset", "G0 X10 Y5 Z3\nG28",
            "moves=rapid 10,5,3>0,0,0; pos=?,?,?");
        // First to the given point, then on to the stored position on Z alone, which is unknown
        // and shows as 0.
        row("G28 through a point, the named axes only", "reset", "G0 X10 Y5 Z3\nG28 Z5",
            "moves=rapid 10,5,3>10,5,5 | rapid 10,5,5>10,5,0; pos=10,5,?");
        // With G91, Z0 makes the point the present position, so the first move has no length and
        // is still listed. Stored machine Z 0 is 0 + 20 = 20 in the fixed frame.
        row("G91 G28 Z0 with the board's stored position", "board", "G0 X10 Y5 Z3\nG91 G28 Z0",
            "moves=rapid 10,5,3>10,5,3 | rapid 10,5,3>10,5,20; pos=10,5,20; machine=-90,-45,0");
        row("G28.1 stores the position", "reset", "G0 X3 Y4 Z5\nG28.1\nG0 X0 Y0 Z0\nG28",
            "G28=3,4,5; pos=3,4,5; work=3,4,5");
        row("G30", "board", "G30", "moves=rapid 0,0,0>90,40,20; machine=-10,-10,0");

        // Dwells, spindle, coolant, program flow.
        row("dwell", "reset", "G4 P2.5", "dwell=2.5");
        row("dwell without P", "reset", "G4", "result=error:28");
        row("negative dwell", "reset", "G4 P-1", "result=error:4");
        row("spindle and coolant", "reset", "M3 S1000\nM8",
            "modes=G0 G17 G21 G90 G94 G54 M3 M8; S=1000");
        row("mist and flood together", "reset", "M4 S300\nM7\nM8",
            "modes=G0 G17 G21 G90 G94 G54 M4 M7 M8");
        row("M9", "reset", "M7\nM8\nM9", "modes=G0 G17 G21 G90 G94 G54 M5 M9");
        row("tool", "reset", "T2", "T=2");
        row("tool beyond 255", "reset", "T300", "result=error:38");
        row("M6 is no Grbl code", "reset", "T1 M6", "result=error:20; T=0");
        // Distance, plane, feed mode, work system, spindle and coolant go back to their defaults,
        // while G20 and S stay. Motion ends as G1, which the next row shows starting from G0.
        row("program end", "reset", "G20 G91 G55 G18 G93 M3 M8 S100\nG1 X1 F2\nM30",
            "flow=end; modes=G1 G17 G20 G90 G94 G54 M5 M9; S=100");
        row("program end back in G54", "board", "G55 G0 X0 Y0\nM2",
            "work=-100,-10,0; modes=G1 G17 G21 G90 G94 G54 M5 M9");
        row("G92 stays over a program end", "reset", "G0 X10 Y0 Z0\nG92 X0\nM30",
            "g92=10,0,0; work=0,0,0");
        row("M0", "reset", "M0", "flow=pause");
        row("M1", "reset", "M1", "flow=optional");

        // Probing.
        row("probe", "reset", "G0 X0 Y0 Z0\nG38.2 Z-10 F100",
            "moves=probe 0,0,0>0,0,-10 F100; pos=0,0,?; work=0,0,?; lost=yes");
        // There is nothing to travel, so it is refused; a probe with room to move leaves its axis
        // unknown, because it may stop short of the target.
        row("probe at its target", "reset", "G0 X0 Y0 Z0\nG38.2 Z0 F100", "result=error:33");
        row("probe without axes", "reset", "G38.2 F100", "result=error:26");

        // What the board refuses.
        row("G80 leaves axis words nothing to do", "reset", "G80\nX5", "result=error:31");
        row("G80 refuses G92's axis words too", "reset", "G80 G92 X0", "result=error:31");
        row("unknown G code", "reset", "G99 X1", "result=error:20");
        row("fraction on a whole code", "reset", "G1.5 X1 F100", "result=error:23");
        // A fraction is an error of its own on a code that has none; on G38 it names a variant,
        // and an unknown variant is an unsupported code.
        row("unknown probe", "reset", "G38.7 Z1 F10", "result=error:20");
        row("G43 with H", "reset", "G43 H1", "result=error:20");
        row("unknown letter", "reset", "G0 X1 Q5", "result=error:20");
        row("two motions", "reset", "G0 G1 X1 F100", "result=error:21");
        row("two spindle codes", "reset", "M3 M5", "result=error:21");
        row("G90 and G90.1 are two groups", "reset", "G90 G90.1", "result=ok");
        row("repeated word", "reset", "G0 X1 X2", "result=error:25");
        // A and C are both the fourth axis, so this counts as a word repeated.
        row("two fourth-axis letters", "reset", "G0 A1 C2", "result=error:25");
        row("negative feed", "reset", "G1 X1 F-5", "result=error:4");
        row("I under G0", "reset", "G0 X1 I2", "result=error:36");
        row("R under G1", "reset", "G1 X1 F100 R5", "result=error:36");
        row("I J beside R", "reset", "G0 X0 Y0\nG2 X10 R5 I5 F100", "result=error:36");
        row("G92 and a motion both want the axes", "reset", "G92 G0 X1", "result=error:24");
        row("G28 and G43.1 both want the axes", "reset", "G28 G43.1 Z1", "result=error:24");
        row("a letter without its number", "reset", "X", "result=error:2");
        // The last character is the letter O and not a zero, so it begins a word that has no
        // number.
        row("a letter where a number goes", "reset", "G1 X1O", "result=error:2");
        row("percent inside a line", "reset", "X1 %", "result=error:1");
        row("two decimal points", "reset", "X1.2.3", "result=error:1");

        // Board commands.
        row("jog", "reset", "G0 X0 Y0 Z0\n$J=G91 X10 F100",
            "kind=system; moves=jog 0,0,0>10,0,0 F100; modes=G0 G17 G21 G90 G94 G54 M5 M9; "
            "pos=10,0,0");
        row("jog without a feed", "reset", "$J=X10", "result=error:22");
        row("jog with a motion code", "reset", "$J=G1 X1 F10", "result=error:16");
        // One inch is machine X 25.4, and 25.4 + 100 = 125.4 in the fixed frame. G20 and G53 hold
        // for the jog alone; the modes still read G21 afterwards.
        row("jog in inches in machine coordinates", "board", "$J=G20 G53 X1 F10",
            "moves=jog 0,0,0>125.4,0,0 F254; machine=25.4,-50,-20; "
            "modes=G0 G17 G21 G90 G94 G54 M5 M9");
        // Homing takes the machine to a place the file does not give, so even known axes become
        // unknown.
        row("homing", "reset", "G0 X1 Y1 Z1\n$H", "pos=?,?,?; work=?,?,?; lost=yes");
        row("other board commands", "reset", "G0 X1 Y1 Z1\n$X", "kind=system; pos=1,1,1");
    }

    void statesAfterLines()
    {
        QFETCH(QString, setup);
        QFETCH(QString, program);
        QFETCH(QString, expected);
        Interpreter interpreter(setupNamed(setup));
        const QByteArray bytes = program.toUtf8();
        // Holds the address of what take() returned last and is read after the loop, so the
        // outcome must not depend on the line's bytes, which are gone by then.
        const LineOutcome *last = nullptr;
        for (const QByteArray &line : bytes.split('\n'))
            last = &interpreter.take(std::string_view(line.constData(), std::size_t(line.size())));
        if (!last)
            QFAIL("no line taken");
        const QMap<QString, QString> got = describe(*last, interpreter.state());
        for (const QString &entry : expected.split(QStringLiteral("; "))) {
            const qsizetype eq = entry.indexOf(u'=');
            const QString key = entry.left(eq);
            // Without this a misspelt key would read as an empty value and pass where the row
            // expects nothing.
            QVERIFY2(got.contains(key), qPrintable("no entry " + key));
            QCOMPARE(key + '=' + got.value(key), entry);
        }
    }

    // Line by line, the state is there between lines: what a reader following a
    // job as it goes out, or one finding the state at a start line, relies on.
    void stateBetweenLines()
    {
        Interpreter interpreter;
        // In step with the two arrays below. G20 changes no position; 0.1 inch up from -1 gives
        // 1.54; G10 then makes work Z read 0 while the position stays; Z1 is 25.4 in work and 1.54
        // + 25.4 = 26.94 in position.
        const char *const lines[] = {"G21 G90 G0 X0 Y0 Z5", "G1 Z-1 F100",   "G20",
                                     "G91 G1 Z0.1",         "G10 L20 P1 Z0", "G90 G0 Z1"};
        const char *const z[] = {"5", "-1", "-1", "1.54", "1.54", "26.94"};
        const char *const workZ[] = {"5", "-1", "-1", "1.54", "0", "25.4"};
        for (int k = 0; k < 6; ++k) {
            const LineOutcome &line = interpreter.take(lines[k]);
            QVERIFY(!line.refused());
            const State &s = interpreter.state();
            QCOMPARE(number(s.position[AxisZ]), QString(z[k]));
            QCOMPARE(number(s.work()[AxisZ]), QString(workZ[k]));
            // The masks are joined with a bitwise and, so Z has to be known both as a position and
            // as a work value.
            QVERIFY(s.positionKnown & s.workKnown & axisBit(AxisZ));
        }
        QVERIFY(interpreter.state().modes.inches);
    }
};

QTEST_GUILESS_MAIN(TestGCodeInterpreter)
#include "tst_gcodeinterpreter.moc"
