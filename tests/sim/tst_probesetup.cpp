/*
 * Runs ProbeSetup through three table-driven Qt tests: whether the input is closed at a point, how
 * far along a straight move it changes, and what the option text parses to. Each data method fills
 * a table of rows, and the test method of the same name then runs once for each row, fetching the
 * columns by name. The first two tests get their set-ups from shop(), which itself goes through
 * the parser, so a parsing fault can show up in them as well.
 */
#include "sim/probesetup.h"

#include <QTest>

#include <cmath>

using sim::ProbeSetup;

// Lets a whole ProbeSetup be a table column, since Qt Test carries column values through the
// meta-type system. It has to stay outside any namespace.
Q_DECLARE_METATYPE(ProbeSetup)

namespace {

// A 100 x 80 block with its top at Z -20, a 20 mm hole at its middle, and a
// 10 mm sensor button whose top is at Z -30.
ProbeSetup shop(double toolDiameter, double toolLength = 0, bool hole = true)
{
    QString error;
    // The result is dereferenced unchecked, so this text must stay one the parser accepts. The
    // sensor's diameter is left out and comes out as 10, as a row of parse_data() confirms.
    ProbeSetup s = *sim::parseProbeSetup("0,0,100,80,-20; sensor 150,10,-30", error);
    // The hole lives inside the workpiece, so this relies on the text above having placed one. Its
    // wall runs from X 40 to 60 and from Y 30 to 50.
    if (hole)
        s.workpiece->hole = sim::Hole{50, 40, 20};
    s.tool = {toolDiameter, toolLength};
    return s;
}

} // namespace

// What closes the probe input: a tool of its diameter and length meeting the
// block (its top, its sides, its corners, the wall of its hole) or the sensor.
class TestProbeSetup : public QObject
{
    Q_OBJECT

private slots:
    void touches_data()
    {
        QTest::addColumn<ProbeSetup>("setup");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::addColumn<bool>("closed");
        // The typed parameters turn literals such as 10 into double, because a streamed value must
        // have exactly its column's type. The streaming order must follow the addColumn calls.
        const auto row = [](const char *name, const ProbeSetup &s, double x, double y, double z,
                            bool closed) {
            QTest::newRow(name) << s << x << y << z << closed;
        };
        // Most cases come in pairs on either side of a limit. The limit itself counts as contact:
        // Z -20 closes, -19.999 does not.
        row("point on the top", shop(0), 10, 10, -20, true);
        row("point just above the top", shop(0), 10, 10, -19.999, false);
        row("point on a side, below the top", shop(0), 0, 10, -25, true);
        row("point just off a side", shop(0), -0.001, 10, -25, false);
        row("6 mm tool at its radius from a side", shop(6), -3, 10, -25, true);
        row("6 mm tool just off a side", shop(6), -3.001, 10, -25, false);
        // The corner is met by true distance, not by a square margin: 2.12 * sqrt(2) is 2.998,
        // within the 3 mm radius, while 2.13 * sqrt(2) is 3.012.
        row("6 mm tool on the corner's diagonal", shop(6), -2.12, -2.12, -25, true);
        row("6 mm tool off the corner's diagonal", shop(6), -2.13, -2.13, -25, false);
        // The tool's axis is 2.9 mm outside the block, yet its 3 mm radius still overlaps the top.
        row("6 mm tool over the top's edge", shop(6), -2.9, 40, -20, true);
        row("point in the hole", shop(0), 50, 40, -25, false);
        row("point on the hole's wall", shop(0), 60, 40, -25, true);
        row("point short of the hole's wall", shop(0), 59.99, 40, -25, false);
        // The axis is 7 mm from the hole's centre, and 7 + 3 makes the hole's radius of 10. At Y
        // 33.01 the sum is only 9.99.
        row("6 mm tool at its radius from the wall", shop(6), 50, 33, -25, true);
        row("6 mm tool short of the wall", shop(6), 50, 33.01, -25, false);
        row("tool filling the hole", shop(20), 50, 40, -25, true);
        row("tool just smaller than the hole", shop(19.9), 50, 40, -25, false);
        row("no hole: the middle is material", shop(0, 0, false), 50, 40, -25, true);
        row("on the sensor", shop(0), 150, 10, -30, true);
        row("on the sensor's rim", shop(0), 155, 10, -30, true);
        row("beside the sensor", shop(0), 155.01, 10, -30, false);
        row("above the sensor", shop(0), 150, 10, -29.99, false);
        // The tool's length is taken off Z: -17.5 - 12.5 = -30, the sensor's top.
        row("a long tool reaches the sensor sooner", shop(0, 12.5), 150, 10, -17.5, true);
        row("a long tool just above it", shop(0, 12.5), 150, 10, -17.49, false);
    }

    void touches()
    {
        QFETCH(ProbeSetup, setup);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        QFETCH(bool, closed);
        const double at[3] = {x, y, z};
        QCOMPARE(setup.touches(at), closed);
    }

    // Where along a move the input changes: found exactly, or not at all.
    void firstChange_data()
    {
        QTest::addColumn<ProbeSetup>("setup");
        QTest::addColumn<QList<double>>("move"); // from x,y,z to x,y,z
        QTest::addColumn<bool>("closed");
        QTest::addColumn<double>("at"); // negative: never
        // The last value is a distance in mm from the start of the move, not a fraction of it.
        const auto row = [](const char *name, const ProbeSetup &s, QList<double> move, bool closed,
                            double at) {
            QTest::newRow(name) << s << move << closed << at;
        };
        row("down onto the top", shop(0), {10, 20, 0, 10, 20, -40}, true, 20);
        row("sideways into a side with a 6 mm tool", shop(6), {-20, 10, -25, 20, 10, -25}, true,
            17);
        // The move is sqrt(10² + 20²) = 10 * sqrt(5) long and meets Z -20 half-way, at X 15.
        row("diagonally onto the top", shop(0), {10, 10, -10, 20, 10, -30}, true,
            10 * std::sqrt(5.0) / 2);
        // The tool's edge reaches the wall at X 60 when its axis is at 57, 7 mm from the start.
        row("across the hole to its wall", shop(6), {50, 40, -25, 70, 40, -25}, true, 7);
        // Here the sought state is open. The move starts 0.5 mm below the top, so contact ends
        // after 0.5 mm.
        row("up out of contact", shop(0), {10, 20, -20.5, 10, 20, -10}, false, 0.5);
        row("down onto the sensor", shop(0, 12.5), {150, 10, 0, 150, 10, -40}, true, 17.5);
        row("past the block", shop(0), {-20, 100, -25, 120, 100, -25}, true, -1);
        // A move that starts in the sought state gives 0, not an empty result.
        row("already touching", shop(0), {10, 20, -20, 10, 20, -30}, true, 0);
    }

    void firstChange()
    {
        QFETCH(ProbeSetup, setup);
        QFETCH(QList<double>, move);
        QFETCH(bool, closed);
        QFETCH(double, at);
        // The list holds both ends back to back, so elements 0 and 3 each start an x, y, z triple.
        const std::optional<double> found = setup.firstChange(&move[0], &move[3], closed);
        if (at < 0) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        // Nine decimals are printed so that a miss close to the tolerance is still visible.
        QVERIFY2(std::abs(*found - at) < 1e-7, qPrintable(QString::number(*found, 'f', 9)));
    }

    // The option texts: what they place, and a sentence naming the fault.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placed"); // what the set-up holds, or empty
        QTest::addColumn<QString>("error");  // part of the error, or empty
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The word "workpiece" may be left out, and spaces around the numbers are ignored.
        QTest::newRow("workpiece alone") << " 0, 0 ,100,80,-20 "
                                         << "W0,0,100,80,-20"
                                         << "";
        QTest::newRow("every part")
            << "workpiece 0,0,100,80,-20; hole 50,40,20; sensor 150,10,-30,12; tool 6,3.5"
            << "W0,0,100,80,-20 H50,40,20 S150,10,-30,12 T6,3.5"
            << "";
        QTest::newRow("sensor with its usual button") << "sensor 150,10,-30"
                                                      << "S150,10,-30,10"
                                                      << "";
        QTest::newRow("four numbers") << "0,0,100,80"
                                      << ""
                                      << "workpiece: expected X,Y,W,D,TOP";
        QTest::newRow("not a number") << "0,0,100,eighty,-20"
                                      << ""
                                      << "\"0,0,100,eighty,-20\"";
        QTest::newRow("no depth") << "0,0,100,0,-20"
                                  << ""
                                  << "width W and depth D";
        QTest::newRow("hole alone") << "hole 50,40,20"
                                    << ""
                                    << "a hole needs a workpiece";
        QTest::newRow("flat hole") << "0,0,100,80,-20; hole 50,40,0"
                                   << ""
                                   << "hole: its diameter";
        QTest::newRow("tool of negative size") << "tool -1"
                                               << ""
                                               << "tool: its diameter";
        QTest::newRow("two sensors") << "sensor 1,1,-1; sensor 2,2,-2"
                                     << ""
                                     << "sensor is given twice";
        QTest::newRow("unknown part") << "plate 1,2"
                                      << ""
                                      << "unknown part \"plate\"";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, placed);
        QFETCH(QString, error);
        QString message;
        const std::optional<ProbeSetup> s = sim::parseProbeSetup(text, message);
        // A row with an expected error must yield no set-up, and only part of the message is
        // compared. Without one, the text must parse.
        if (!error.isEmpty()) {
            QVERIFY(!s);
            QVERIFY2(message.contains(error), qPrintable(message));
            return;
        }
        QVERIFY2(s, qPrintable(message));
        // The set-up is written back as text in the fixed order W, H, S, T, so one string
        // comparison also catches a part that should not be there.
        QStringList parts;
        const auto n = [](double v) {
            return QString::number(v);
        };
        if (s->workpiece) {
            const sim::Workpiece &w = *s->workpiece;
            parts << "W" + QStringList{n(w.x), n(w.y), n(w.width), n(w.depth), n(w.top)}.join(',');
            if (w.hole)
                parts << "H" +
                             QStringList{n(w.hole->x), n(w.hole->y), n(w.hole->diameter)}.join(',');
        }
        if (s->sensor)
            parts << "S" + QStringList{n(s->sensor->x), n(s->sensor->y), n(s->sensor->top),
                                       n(s->sensor->diameter)}
                               .join(',');
        // The tool is not optional like the other parts: zero diameter and zero length stand for
        // none given.
        if (s->tool.diameter != 0 || s->tool.lengthMm != 0)
            parts << "T" + n(s->tool.diameter) + "," + n(s->tool.lengthMm);
        QCOMPARE(parts.join(' '), placed);
    }
};

// Runs without a GUI application. The moc output included after it is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(TestProbeSetup)
#include "tst_probesetup.moc"
