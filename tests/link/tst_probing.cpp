/*
 * Drives probing and tool measurement through the link against a simulated Grbl board and judges
 * them by what the board itself reports afterwards. A test connects a board, gives it the shared
 * workpiece, brings the tool to a start with manual commands and makes a request, which has ended
 * by the time the call returns. The outcome comes from a spy on probeFinished, the offsets from
 * the "$#" answer, and the motion from the board's record of lines or moves. Spies and baselines
 * belong after the preparation and before the request; otherwise they miss the outcome or count
 * the preparation too. One test feeds report lines straight to the parser instead.
 */
#include "support/boardwire.h"
#include "support/gcodeprobe.h"
#include "support/jobfile.h"
#include "support/simfixture.h"

#include "link/probing.h"
#include "sim/executedmove.h"
#include "sim/probesetup.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The block the routines find: 100 x 80 from machine X0 Y0, its top at Z -20, a
// 20 mm hole through it at X50 Y40, and a sensor button at X150 Y10, top Z -30.
sim::ProbeSetup shop(double toolDiameter)
{
    QString error;
    std::optional<sim::ProbeSetup> s =
        sim::parseProbeSetup("0,0,100,80,-20; hole 50,40,20; sensor 150,10,-30", error);
    // The setup text describes no tool, so its diameter is given here. With 0 the tool is a point
    // and meets a side exactly where the side is; with 6 its centre stops 3 mm short of it, which
    // the routine has to take off.
    s->tool.diameter = toolDiameter;
    return *s;
}

// A line the board lists for "$#" ("G54", "TLO"), its numbers; empty when it lists none.
QList<double> listed(sim::GrblBoard &board, const QString &name)
{
    const QString reply = QString::fromLatin1(boardwire::ask(board, "$#"));
    // The name goes into the pattern unescaped, so it must be free of special characters. The
    // match ends at the closing bracket: "[G54:0.000,0.000,-30.000]" gives 0, 0, -30 and
    // "[TLO:5.000]" a single number.
    const QRegularExpression line("\\[" + name + ":([-0-9.,]+)");
    const QRegularExpressionMatch m = line.match(reply);
    QList<double> out;
    if (m.hasMatch())
        for (const QString &n : m.captured(1).split(','))
            out << n.toDouble();
    return out;
}

// The board's whole "$#" listing but its last probe, which every routine changes.
QByteArray offsetsBut(sim::GrblBoard &board)
{
    QByteArray reply = boardwire::ask(board, "$#");
    // The cut takes away whatever follows the probe entry as well, so two listings are compared
    // only in what stands ahead of it.
    return reply.left(reply.indexOf("[PRB:"));
}

// Compares as many numbers as are wanted and ignores extra ones. The tolerance takes in a
// last-digit difference at three decimals: -20.004 passes for -20, -20.005 does not.
bool near(const QList<double> &got, const QList<double> &want, double within = 0.0045)
{
    // A line the board did not list arrives here as an empty list; it has to fail the comparison
    // before the loop indexes into it.
    if (got.size() < want.size())
        return false;
    for (int n = 0; n < want.size(); ++n)
        if (std::abs(got[n] - want[n]) > within)
            return false;
    return true;
}

// Text for a failure message. Four decimals keep a deviation close to the 0.0045 tolerance
// visible.
QString shown(const QList<double> &v)
{
    QStringList out;
    for (double d : v)
        out << QString::number(d, 'f', 4);
    return out.join(',');
}

// A plain Z touch-off in millimetres and millimetres per minute. The other routines start from it
// and replace the fields that differ, so a changed default here also reaches the tests that leave
// that field alone.
ProbeRequest request(double thickness)
{
    ProbeRequest r;
    r.routine = ProbeRequest::Routine::ZTouchOff;
    r.plateThickness = thickness;
    r.seekFeed = 200;
    r.slowFeed = 50;
    r.maxTravel = 10;
    r.retract = 5;
    return r;
}

// Takes the latest signal, so a spy that has seen several measurements gives the last one. Without
// a signal it returns a default outcome, so the caller's checks run on that instead of reading
// from an empty spy.
ProbeOutcome outcomeOf(const QSignalSpy &spy)
{
    return spy.isEmpty() ? ProbeOutcome() : spy.last().at(0).value<ProbeOutcome>();
}

} // namespace

// The probing routines and the tool-length sensor against simulated boards that
// can touch a block, a hole and a sensor, on the virtual clock, the board's own
// "$#" the judge of what they set.
class TestProbing : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The clock has to be virtual before a test connects its board, as reply delays and motion
    // would otherwise take real time. The directory holds the job files, so nothing goes on
    // without it.
    void initTestCase()
    {
        simfixture::useVirtualClock();
        QVERIFY(dir.isValid());
    }

    // The accepted rows show what may vary: a line ending, and a fourth axis, which is dropped.
    // The refused rows each break one thing: the flag missing or neither 0 nor 1, fewer than three
    // axes, a word that is no number, another kind of line.
    void probeResults_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QList<double>>("at");
        QTest::addColumn<bool>("touched");
        QTest::newRow("contact") << "[PRB:10.000,20.000,-20.004:1]" << true
                                 << QList<double>{10, 20, -20.004} << true;
        QTest::newRow("none, four axes") << "[PRB:1.5,0.000,-3.000,9.000:0]\r\n"
                                         << true << QList<double>{1.5, 0, -3} << false;
        QTest::newRow("no flag") << "[PRB:1.000,2.000,3.000]" << false << QList<double>{} << false;
        QTest::newRow("bad flag") << "[PRB:1,2,3:2]" << false << QList<double>{} << false;
        QTest::newRow("two axes") << "[PRB:1,2:1]" << false << QList<double>{} << false;
        QTest::newRow("not a number") << "[PRB:1,x,3:1]" << false << QList<double>{} << false;
        QTest::newRow("other line") << "[G54:1,2,3]" << false << QList<double>{} << false;
    }

    void probeResults()
    {
        QFETCH(QString, line);
        QFETCH(bool, read);
        QFETCH(QList<double>, at);
        QFETCH(bool, touched);
        const std::optional<ProbeResult> r = readProbeResult(line);
        QCOMPARE(bool(r), read);
        // Rows that must be refused end here, since there is no result whose fields could be read.
        if (!r)
            return;
        QCOMPARE(QList<double>(r->at.begin(), r->at.end()), at);
        QCOMPARE(r->touched, touched);
    }

    // The plate's top reads its thickness, worked out from the board's contact and
    // not from where the tool came to rest beyond it; a G92 offset in force and
    // the inches of the options change nothing of that.
    void zTouchOff_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<bool>("inches");
        QTest::addColumn<double>("thickness");
        // The offset is the contact height less the plate's thickness, less any G92 offset.
        // Contact is at -20, so a 10 mm plate gives -30, and 0.25 inch, being 6.35 mm, gives
        // -26.35. In the G92 row, Z2 at machine -15 makes an offset of -17, so for the plate to
        // read 5 the G55 value must be -20 - 5 + 17 = -8.
        QTest::addColumn<double>("g54z"); // what the board then lists
        QTest::newRow("1.1h") << "1.1h" << QStringList{"G0 X10 Y20 Z-15"} << false << 10.0 << -30.0;
        QTest::newRow("0.9j") << "0.9j" << QStringList{"G0 X10 Y20 Z-15"} << false << 10.0 << -30.0;
        QTest::newRow("1.1h, G55 active, G92 Z2")
            << "1.1h" << QStringList{"G55", "G0 X10 Y20 Z-15", "G92 Z2"} << false << 5.0 << -8.0;
        QTest::newRow("0.9j, G56 active")
            << "0.9j" << QStringList{"G56", "G0 X10 Y20 Z-15"} << false << 0.0 << -20.0;
        QTest::newRow("1.1h in inches")
            << "1.1h" << QStringList{"G0 X10 Y20 Z-15"} << true << 0.25 << -26.35;
    }

    void zTouchOff()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, before);
        QFETCH(bool, inches);
        QFETCH(double, thickness);
        QFETCH(double, g54z);
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        board->setProbeSetup(shop(0));
        for (const QString &line : before)
            g.sendManualCommand(line);
        // Switched only after the preparing lines have gone out, because those are written in
        // millimetres.
        if (inches) {
            ControlParams o = g.options();
            o.useMMForManualCommands = false;
            g.setOptions(o);
        }
        QSignalSpy done(&g, &GCode::probeFinished);
        ProbeRequest asked = request(thickness);
        if (inches) {
            // The shared request is in millimetres, so its feeds and distances are converted. The
            // thickness is not, as the row already gives it in inches.
            asked.seekFeed /= 25.4;
            asked.slowFeed /= 25.4;
            asked.maxTravel /= 25.4;
            asked.retract /= 25.4;
            asked.inches = true;
        }

        g.runProbe(asked);

        const ProbeOutcome out = outcomeOf(done);
        QVERIFY2(out.succeeded(), qPrintable(out.message));
        // The routine has to write to the system that is active, so the judged one follows from
        // the preparing lines; G54 stands for a row that selects none.
        const QString system = before.contains("G55")   ? "G55"
                               : before.contains("G56") ? "G56"
                                                        : "G54";
        const QList<double> offset = listed(*board, system);
        QVERIFY2(near(offset, {0, 0, g54z}), qPrintable(shown(offset)));
        // At rest above the plate: its retract height over the plate's top.
        const sim::StatusSnapshot s = board->status();
        QCOMPARE(s.state, QByteArray("Idle"));
        // Machine less work position is the sum of all offsets in force, G92 included. In the G92
        // row that is -8 - 17 = -25, so the plate's top at machine -20 reads 5, its thickness.
        const double plateTopWork = -20 - (s.machine[2] - s.work[2]);
        QVERIFY2(std::abs(plateTopWork - (inches ? thickness * 25.4 : thickness)) < 0.0045,
                 qPrintable(QString::number(plateTopWork)));
        // The retract of 5 mm comes on top of the thickness: 15 for the 10 mm plate, and 6.35 + 5
        // = 11.35 in the inch row, as the board reports in millimetres there too.
        QVERIFY2(std::abs(s.work[2] - (inches ? (thickness + 5 / 25.4) * 25.4 : thickness + 5)) <
                     0.01,
                 qPrintable(QString::number(s.work[2])));
        // The contact in the board's report units, millimetres here.
        QVERIFY(std::abs(out.contact[2] + 20) < 0.0045);
        // Two touches: fast, then slow after backing off.
        const QList<QByteArray> lines = board->linesRun();
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const QByteArray &l) { return l.contains("G38.2"); }),
                 qsizetype(2));
    }

    // The corner of the block with a 6 mm tool: its top and two sides, the radius
    // and a plate's walls taken off; each corner from its own side.
    void corner_data()
    {
        QTest::addColumn<QString>("version");
        // The corner travels through the table as an int and is cast back in the test. The starts
        // lie 4 to 6 mm inside both sides, well within the 12 mm of travel the test allows.
        QTest::addColumn<int>("corner");
        QTest::addColumn<QList<double>>("start");
        QTest::addColumn<double>("thickness");
        QTest::addColumn<double>("side");
        QTest::addColumn<QList<double>>("origin");
        using C = ProbeRequest::Corner;
        QTest::newRow("front left, 1.1h") << "1.1h" << int(C::FrontLeft) << QList<double>{5, 6, -15}
                                          << 0.0 << 0.0 << QList<double>{0, 0, -20};
        QTest::newRow("back right, 0.9j")
            << "0.9j" << int(C::BackRight) << QList<double>{94, 75, -16} << 0.0 << 0.0
            << QList<double>{100, 80, -20};
        // The block as a plate 5 thick with 2 mm walls on the work.
        QTest::newRow("front right, a plate")
            << "1.1h" << int(C::FrontRight) << QList<double>{96, 4, -15} << 5.0 << 2.0
            << QList<double>{98, 2, -25};
    }

    // With a 6 mm tool the centre stops 3 mm outside a side, so a touch on the left side at X-3
    // has to put the corner at X0. For the plate, the outer corner X100 Y0 moves inwards by the 2
    // mm walls to X98 Y2, and the top at -20 goes down by 5 to -25.
    void corner()
    {
        QFETCH(QString, version);
        QFETCH(int, corner);
        QFETCH(QList<double>, start);
        QFETCH(double, thickness);
        QFETCH(double, side);
        QFETCH(QList<double>, origin);
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        board->setProbeSetup(shop(6));
        g.sendManualCommand(QString("G0 X%1 Y%2 Z%3").arg(start[0]).arg(start[1]).arg(start[2]));
        QSignalSpy done(&g, &GCode::probeFinished);
        ProbeRequest r = request(thickness);
        r.routine = ProbeRequest::Routine::Corner;
        r.corner = ProbeRequest::Corner(corner);
        r.toolDiameter = 6;
        r.plateSide = side;
        r.maxTravel = 12;
        r.retract = 3;

        g.runProbe(r);

        const ProbeOutcome out = outcomeOf(done);
        QVERIFY2(out.succeeded(), qPrintable(out.message));
        const QList<double> offset = listed(*board, "G54");
        QVERIFY2(near(offset, origin), qPrintable(shown(offset)));
        // Back over the start, above the top.
        const sim::StatusSnapshot s = board->status();
        QVERIFY(std::abs(s.machine[0] - start[0]) < 0.0045 &&
                std::abs(s.machine[1] - start[1]) < 0.0045);
        // Resting over the start is not enough: the tool must also have come up over the block's
        // top, or the next sideways move would run into it.
        QVERIFY(s.machine[2] > -20);
    }

    // The start is off centre by 3 and -4 on purpose. The 6 mm tool's centre can move 7 mm from
    // the hole's centre, and the start is 5 away, so it clears the wall. A single pass along X at
    // Y36 would span about 11.5 mm and give a diameter near 17.5; the 20 wanted here only comes
    // from a pass through the middle.
    void holeCentre()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        board->setProbeSetup(shop(6));
        // X and Y go first, so that the tool is over the hole before it descends below the block's
        // top at -20.
        g.sendManualCommand("G0 X53 Y36");
        g.sendManualCommand("G0 Z-25");
        QSignalSpy done(&g, &GCode::probeFinished);
        ProbeRequest r = request(0);
        r.routine = ProbeRequest::Routine::HoleCentre;
        r.toolDiameter = 6;
        r.maxTravel = 15;

        g.runProbe(r);

        const ProbeOutcome out = outcomeOf(done);
        QVERIFY2(out.succeeded(), qPrintable(out.message));
        const QList<double> offset = listed(*board, "G54");
        // Z is expected to stay at zero, since finding a centre says nothing about height.
        QVERIFY2(near(offset, {50, 40, 0}), qPrintable(shown(offset)));
        QVERIFY2(std::abs(out.holeDiameter - 20) < 0.01,
                 qPrintable(QString::number(out.holeDiameter)));
        // The tool must also come to rest in the centre it has just set, where the work position
        // reads zero.
        QVERIFY(std::abs(board->status().work[0]) < 0.0045);
        QVERIFY(std::abs(board->status().work[1]) < 0.0045);
    }

    // Whatever cuts a routine short sets nothing: the board lists the offsets it
    // listed before, and the message says so.
    void missesSetNothing_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("routine");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("end");
        // A fragment of the message, matched anywhere in it, which is why some end inside a
        // bracket. The 1.1h board gives an alarm by number and 0.9j in words, so the same miss
        // needs two rows.
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("alarm");
        using R = ProbeRequest::Routine;
        using E = ProbeOutcome::End;
        QTest::newRow("beside the block, 1.1h")
            << "1.1h" << int(R::ZTouchOff) << QStringList{"G53 G0 X120 Y20 Z-15"} << int(E::Missed)
            << "no contact within 10 mm (ALARM:5" << true;
        QTest::newRow("beside the block, 0.9j")
            << "0.9j" << int(R::ZTouchOff) << QStringList{"G53 G0 X120 Y20 Z-15"} << int(E::Missed)
            << "no contact within 10 mm (ALARM: Probe fail)" << true;
        // Z-20 is the height of the block's top, so the input is already closed when the touch
        // begins. That is a failure of its own, told apart from finding nothing within the travel.
        QTest::newRow("touching at the start, 1.1h")
            << "1.1h" << int(R::ZTouchOff) << QStringList{"G53 G0 X10 Y20", "G53 G0 Z-20"}
            << int(E::Missed) << "probe input was closed before" << true;
        QTest::newRow("touching at the start, 0.9j")
            << "0.9j" << int(R::ZTouchOff) << QStringList{"G53 G0 X10 Y20", "G53 G0 Z-20"}
            << int(E::Missed) << "probe input was closed before" << true;
        // Too far in for the side: the way down beside it lands on the block.
        QTest::newRow("corner, too far from the side")
            << "1.1h" << int(R::Corner) << QStringList{"G53 G0 X30 Y5 Z-15"} << int(E::Touched)
            << "the move beside the X side touched something" << false;
        // X-30 is off the block, so already the first touch, the one for the top, finds nothing.
        QTest::newRow("corner, no top")
            << "1.1h" << int(R::Corner) << QStringList{"G53 G0 X-30 Y5 Z-15"} << int(E::Missed)
            << "no contact" << true;
    }

    void missesSetNothing()
    {
        QFETCH(QString, version);
        QFETCH(int, routine);
        QFETCH(QStringList, before);
        QFETCH(int, end);
        QFETCH(QString, said);
        QFETCH(bool, alarm);
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        board->setProbeSetup(shop(6));
        // Gives G54 values other than zero, so that a routine that cleared or rewrote them would
        // show. It also shifts the work coordinates, which is why the rows move with G53 in
        // machine coordinates.
        g.sendManualCommand("G10 L2 P1 X1 Y2 Z3");
        for (const QString &line : before)
            g.sendManualCommand(line);
        // Taken after the preparing lines, so whatever differs later was changed by the routine.
        const QByteArray offsets = offsetsBut(*board);
        QSignalSpy done(&g, &GCode::probeFinished);
        QSignalSpy alarms(&g, &GCode::alarmRaised);
        ProbeRequest r = request(0);
        r.routine = ProbeRequest::Routine(routine);
        r.toolDiameter = 6;
        r.maxTravel = 10;

        g.runProbe(r);

        const ProbeOutcome out = outcomeOf(done);
        QVERIFY2(int(out.end) == end, qPrintable(out.message));
        QVERIFY2(out.message.contains(said), qPrintable(out.message));
        QVERIFY2(out.message.contains("Nothing was set"), qPrintable(out.message));
        QCOMPARE(offsetsBut(*board), offsets);
        // A missed touch leaves the board locked in its alarm, while a move that merely touched
        // something ends idle. The signal and the board's own state have to agree on which it was.
        QCOMPARE(!alarms.isEmpty(), alarm);
        QCOMPARE(board->status().state, alarm ? QByteArray("Alarm") : QByteArray("Idle"));
    }

    // Stop during a touch: the machine is held and reset as for any motion, and
    // nothing is set.
    void stopDuringATouch()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        board->setProbeSetup(shop(0));
        g.sendManualCommand("G0 X10 Y20 Z-10");
        const QByteArray offsets = offsetsBut(*board);
        int raised = 0;
        // The probe call returns only when the routine has ended, so the stop has to come from a
        // signal raised while it runs. Z-12 lies between the start at -10 and the block at -20, so
        // the tool is in the middle of its touch. The check on raised keeps later position reports
        // from raising the halt again.
        QObject::connect(&g, &GCode::updateCoordinates, &g, [&](const Coord3D &machine) {
            if (machine.z < -12 && raised == 0)
                raised = g.raiseHalt();
        });
        QSignalSpy done(&g, &GCode::probeFinished);
        QSignalSpy lines(&g, &GCode::trafficLine);

        g.runProbe(request(0));
        // Gives back the number raiseHalt returned, once the routine it interrupted has ended.
        g.endHalt(raised);

        const ProbeOutcome out = outcomeOf(done);
        QCOMPARE(out.end, ProbeOutcome::End::Stopped);
        QVERIFY(out.message.contains("Nothing was set"));
        QCOMPARE(offsetsBut(*board), offsets);
        // Held to rest before the reset: no alarm, the position kept, above the block.
        QCOMPARE(board->status().state, QByteArray("Idle"));
        // Below -12 shows that the stop came during the touch, above -20 that the tool halted
        // before the block.
        QVERIFY2(board->status().machine[2] > -20 && board->status().machine[2] < -12,
                 qPrintable(QString::number(board->status().machine[2])));
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QList<QVariant> &l) {
            return l.at(0).toString().contains("the machine position is kept");
        }));
    }

    // The request is refused before anything is written: the outcome is a failure and the count of
    // lines run stays where it was after connecting.
    void noProbingOnTheEarliestBoards()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-0.8c");
        QVERIFY(board);
        const qsizetype before = board->linesRun().size();
        QSignalSpy done(&g, &GCode::probeFinished);
        g.runProbe(request(0));
        QCOMPARE(outcomeOf(done).end, ProbeOutcome::End::Failed);
        QCOMPARE(board->linesRun().size(), before);
    }

    // The second tool's cuts reach the depth of the first's: the sensor measures
    // both, the difference goes to G43.1, and the job goes on in the file's modes.
    void toolChangeKeepsTheDepth_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preload");
        QTest::newRow("1.1h") << "1.1h" << false;
        QTest::newRow("0.9j, preload") << "0.9j" << true;
    }

    // The first tool touches the sensor at machine -30, the one 5 mm longer already at -25, so the
    // offset must be 5. The second cut to Z-21 then runs at machine -16, which puts the longer
    // tool's tip at -21 again.
    void toolChangeKeepsTheDepth()
    {
        QFETCH(QString, version);
        QFETCH(bool, preload);
        GCodeProbe g;
        g.options().aggressivePreload = preload;
        g.options().toolSensor = true;
        g.options().toolSensorPoint[0] = 150;
        g.options().toolSensorPoint[1] = 10;
        // The search starts at -15 and may go 20 down to -35, which takes in the sensor's top at
        // -30 and the longer tool's contact at -25.
        g.options().toolSensorPoint[2] = -15;
        g.options().toolSensorFeed = 100;
        g.options().toolSensorTravel = 20;
        auto board = simfixture::connect(g, "sim:grbl-" + version);
        QVERIFY(board);
        board->setProbeSetup(shop(0));
        board->setMotionRecord(true);
        QSignalSpy done(&g, &GCode::probeFinished);
        // Measures the first tool as the reference for later ones. This has to come before the
        // job, as a new tool's measurement is refused without it.
        g.measureTool(true);
        QVERIFY2(outcomeOf(done).succeeded(), qPrintable(outcomeOf(done).message));

        // The new tool is 5 mm longer; it is measured during the pause, then the
        // job goes on.
        QObject::connect(&g, &GCode::jobPaused, &g, [&] {
            board->setTool({0, 5});
            g.measureToolInPause();
        });
        // Connected only after the reference measurement, and it checks the kind, so the job is
        // resumed by the new tool's measurement alone.
        QObject::connect(&g, &GCode::probeFinished, &g, [&](const ProbeOutcome &o) {
            if (o.kind == ProbeOutcome::Kind::ToolMeasure)
                g.resumeJob();
        });
        QSignalSpy finished(&g, &GCode::jobFinished);
        g.sendFile(
            jobfile::writeNew(dir.path(), {"G21 G90", "G0 X10 Y10", "G1 Z-21 F300", "G1 Z-5 F500",
                                           "T2 M6", "X20 Y10", "G1 Z-21 F300", "G0 Z-5"}));

        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).value<JobResult>().succeeded());
        const ProbeOutcome measured = outcomeOf(done);
        QCOMPARE(measured.kind, ProbeOutcome::Kind::ToolMeasure);
        QVERIFY2(std::abs(measured.toolOffset - 5) < 0.0045, qPrintable(measured.message));
        QVERIFY(near(listed(*board, "TLO"), {5}));

        QList<double> cuts;
        double afterChangeRate = 0;
        const QList<sim::ExecutedMove> moves = board->executedMoves();
        for (const sim::ExecutedMove &m : moves) {
            // The tip's height is compared, not the machine's, since the machine position rightly
            // differs between the two tools.
            if (m.source.line == "G1 Z-21 F300")
                cuts << m.tipZTo();
            // Only the end of the line is matched, so words sent ahead of the file's own do not
            // hide it.
            if (m.source.line.endsWith("X20 Y10"))
                afterChangeRate = m.rateMmPerMin;
        }
        QCOMPARE(cuts.size(), 2);
        QVERIFY2(std::abs(cuts[0] - cuts[1]) < 0.0045 && std::abs(cuts[0] + 21) < 0.0045,
                 qPrintable(shown(cuts)));
        // The line after the pause is the file's feed move at the file's feed.
        QCOMPARE(afterChangeRate, 500.0);
    }

    // With the options' measurement at the start the job's first tool is measured
    // before its first line; a miss there starts nothing.
    void firstToolMeasuredAtTheStart_data()
    {
        // The search runs from -25 over 10 mm to -35: a top at -30 is within reach, one at -60 is
        // not.
        QTest::addColumn<double>("sensorTop");
        QTest::addColumn<bool>("started");
        QTest::newRow("measured") << -30.0 << true;
        QTest::newRow("no sensor under the tool") << -60.0 << false;
    }

    void firstToolMeasuredAtTheStart()
    {
        QFETCH(double, sensorTop);
        QFETCH(bool, started);
        GCodeProbe g;
        g.options().toolSensor = true;
        g.options().measureToolAtStart = true;
        g.options().toolSensorPoint[0] = 150;
        g.options().toolSensorPoint[1] = 10;
        g.options().toolSensorPoint[2] = -25;
        g.options().toolSensorTravel = 10;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        sim::ProbeSetup setup = shop(0);
        setup.sensor->top = sensorTop;
        board->setProbeSetup(setup);
        // Counted after connecting, so that only lines run from the job's start onwards are looked
        // at.
        const int from = int(board->linesRun().size());
        QSignalSpy done(&g, &GCode::probeFinished);
        QSignalSpy finished(&g, &GCode::jobFinished);

        g.sendFile(jobfile::writeNew(dir.path(), {"G0 X5"}));

        QCOMPARE(outcomeOf(done).kind, ProbeOutcome::Kind::ToolReference);
        QCOMPARE(outcomeOf(done).succeeded(), started);
        // The job reports its end once in both rows; only the result tells whether it ran.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<JobResult>().succeeded(), started);
        const QStringList run = simfixture::linesRunSince(*board, from);
        QCOMPARE(run.contains("G0 X5"), started);
        // The list search matches whole entries, so the pattern needs the wildcards on both sides
        // to find the probing move inside a longer line.
        if (started)
            QVERIFY(run.indexOf(QRegularExpression(".*G38.2.*")) < run.indexOf("G0 X5"));
    }

    // A new tool needs the first one's measurement; without the sensor nothing moves.
    void measuringNeedsTheSensorAndTheFirstTool()
    {
        GCodeProbe g;
        auto board = simfixture::connect(g, "sim:grbl-1.1h");
        QVERIFY(board);
        board->setProbeSetup(shop(0));
        const int before = int(board->linesRun().size());
        QSignalSpy done(&g, &GCode::probeFinished);
        g.measureTool(true);
        QVERIFY(outcomeOf(done).message.contains("No tool-length sensor"));
        g.options().toolSensor = true;
        g.measureTool(false);
        QVERIFY(outcomeOf(done).message.contains("first tool has not been measured"));
        QCOMPARE(simfixture::linesRunSince(*board, before), QStringList());
    }
};

// Nothing here opens a window, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TestProbing)
#include "tst_probing.moc"
