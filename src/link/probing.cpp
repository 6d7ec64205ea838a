/*
 * Turns a probing request into G-code lines, sends them one by one through a ProbeMachine, and
 * works out from the replies where a work origin or a tool length offset belongs. The routines
 * build on touch(), which seeks and then touches again slowly through probe(), and on rapidTo()
 * and move() for the travel between. Contacts come back in machine coordinates while most moves
 * are written in work coordinates, so the routines convert by the difference between the two
 * positions that where() reads. A failure leaves its cause in stopped_ or refusal_, and cutShort()
 * turns that into the outcome; both are cleared when run() or measureTool() begins.
 */
#include "link/probing.h"

#include "common/units.h"
#include "link/boardreplies.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Indexed by the axis numbers below, which also index a Point, so the three orders must agree.
const char axisLetters[] = "XYZ";
constexpr int axisX = 0;
constexpr int axisY = 1;
constexpr int axisZ = 2;

} // namespace

// Takes the line apart from its ends: the prefix and the closing bracket come off, the text after
// the last colon is the flag, and the text before it is the coordinates.
// "[PRB:1.000,2.000,-3.500:1]" gives at = {1, 2, -3.5} and touched = true. Anything that does not
// fit gives an empty result, not a partly filled one.
std::optional<ProbeResult> readProbeResult(QStringView line)
{
    const QStringView t = line.trimmed();
    const QLatin1String prefix(grbl::replyProbePrefix);
    if (!t.startsWith(prefix) || !t.endsWith(u']'))
        return std::nullopt;
    const QStringView inside = t.mid(prefix.size(), t.size() - prefix.size() - 1);
    const qsizetype colon = inside.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView flag = inside.mid(colon + 1);
    if (flag != u"0" && flag != u"1")
        return std::nullopt;
    // Fewer than three numbers are rejected; more are accepted and those after the third ignored.
    const QList<QStringView> numbers = inside.left(colon).split(u',');
    if (numbers.size() < 3)
        return std::nullopt;
    ProbeResult result;
    for (int n = 0; n < 3; ++n) {
        bool good = false;
        result.at[std::size_t(n)] = numbers[n].toDouble(&good);
        if (!good || !std::isfinite(result.at[std::size_t(n)]))
            return std::nullopt;
    }
    result.touched = flag == u"1";
    return result;
}

// The machine is kept by reference and must outlive the routine. Coordinates are written without
// naming a unit, so setup.inches must match the unit the board reads numbers in.
ProbeRoutine::ProbeRoutine(ProbeMachine &machine, const Setup &setup)
    : machine_(machine)
    , setup_(setup)
{}

QString ProbeRoutine::number(double value) const
{
    // To the report's resolution: three decimals of a millimetre, four of an inch.
    QString text = QString::number(value, 'f', setup_.inches ? 4 : 3);
    // The loop stops at the decimal point, so 12.500 becomes "12.5" and 100.000 becomes "100." and
    // then "100", keeping the zeros of the whole part.
    while (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative value rounds to "-0.000", which the trimming leaves as "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString ProbeRoutine::length(double value) const
{
    return setup_.inches ? tr("%1 in").arg(number(value)) : tr("%1 mm").arg(number(value));
}

// The inverse of the scaling in probe(): with lines in millimetres and reports in inches the scale
// is 25.4, so 50.8 becomes 2.
ProbeRoutine::Point ProbeRoutine::reported(const Point &p) const
{
    const double scale = machine_.reportScale();
    return {p[0] / scale, p[1] / scale, p[2] / scale};
}

// On failure the text goes to refusal_, where cutShort() picks it up, so callers need only give
// up.
bool ProbeRoutine::where(Point &machine, Point &work)
{
    if (machine_.position(machine, work))
        return true;
    refusal_ = tr("the board did not report where the tool is");
    return false;
}

// The reply text is not looked at, since the Ran value settles the matter. A stop sets stopped_
// and a refusal sets refusal_, because the bool returned cannot tell the two apart.
bool ProbeRoutine::move(const QString &line)
{
    QString reply;
    const ProbeMachine::Ran ran = machine_.run(line, reply);
    if (ran == ProbeMachine::Ran::Stopped)
        stopped_ = true;
    if (ran == ProbeMachine::Ran::Answered)
        return true;
    if (ran == ProbeMachine::Ran::Refused)
        refusal_ = tr("the board refused '%1'").arg(line);
    return false;
}

// Names a single axis, so the other two stay where they are. The target is in work coordinates; a
// contact, which is in machine coordinates, must be converted first.
bool ProbeRoutine::rapidTo(int axis, double work)
{
    return move(
        QStringLiteral("G90 G0 %1%2").arg(QLatin1Char(axisLetters[axis])).arg(number(work)));
}

// Sends one probe move and sorts the answer in a fixed order: stopped, refused, alarm without a
// result, no result, no contact, contact. The order matters, as each later case relies on the
// earlier ones being ruled out; the result is read only once it is known to exist.
ProbeRoutine::Touch ProbeRoutine::probe(int axis, double workTarget, double feed, bool mustTouch)
{
    // G94: the feed is per minute even in a job that runs in inverse time.
    const QString line =
        QStringLiteral("G90 G94 %1 %2%3 F%4")
            .arg(QLatin1String(mustTouch ? grbl::probeToward : grbl::probeTowardQuietly))
            .arg(QLatin1Char(axisLetters[axis]))
            .arg(number(workTarget), gcodeNumber(feed));
    Touch touch;
    QString reply;
    const ProbeMachine::Ran ran = machine_.run(line, reply);
    if (ran == ProbeMachine::Ran::Stopped) {
        stopped_ = true;
        touch.kind = Touch::Kind::Stopped;
        return touch;
    }
    // The whole reply is gone through before judging, because an alarm and a result can both be in
    // it. If there are several results the last one counts.
    std::optional<ProbeResult> result;
    bool alarm = false;
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]+"));
    for (const QString &l : reply.split(lineEnd, Qt::SkipEmptyParts)) {
        const ReplyKind kind = classifyReply(l).kind;
        if (kind == ReplyKind::Alarm || kind == ReplyKind::Error) {
            alarm = alarm || kind == ReplyKind::Alarm;
            touch.reply = shownReply(l.trimmed());
        }
        if (const std::optional<ProbeResult> r = readProbeResult(l))
            result = r;
    }
    if (ran == ProbeMachine::Ran::Refused) {
        touch.kind = Touch::Kind::Refused;
        refusal_ = touch.reply.isEmpty()
                       ? tr("the board did not answer '%1'").arg(line)
                       : tr("the board answered '%1' with %2").arg(line, touch.reply);
        return touch;
    }
    // An alarm with no result line: the input was closed before the move began.
    if (alarm && !result) {
        touch.kind = Touch::Kind::ClosedAtStart;
        return touch;
    }
    if (!result) {
        touch.kind = Touch::Kind::Refused;
        refusal_ = tr("the board gave no probe result for '%1'").arg(line);
        return touch;
    }
    // Whether this is a failure is up to the caller: for a touch it is a miss, for the clearing
    // moves of cornerSide() it is the wanted end.
    if (!result->touched) {
        touch.kind = Touch::Kind::NoContact;
        return touch;
    }
    touch.kind = Touch::Kind::Contact;
    // The board reports in its own units; a contact at 0.5 in is 12.7 when the lines are in
    // millimetres.
    const double scale = machine_.reportScale();
    for (int n = 0; n < 3; ++n)
        touch.point[std::size_t(n)] = result->at[std::size_t(n)] * scale;
    return touch;
}

// With direction -1, work Z 10, machine Z -40 and a travel of 20, the seek aims at work Z -10. A
// contact at machine Z -45 is work Z 5, as the offset is -50. The tool then backs off to 6 and
// probes slowly towards 4, one millimetre past the first contact. The slow contact is the one
// returned.
ProbeRoutine::Touch ProbeRoutine::touch(int axis, int direction)
{
    Point machine;
    Point work;
    if (!where(machine, work))
        return Touch{};
    const std::size_t a = std::size_t(axis);
    const Touch seek =
        probe(axis, work[a] + direction * request_.maxTravel, request_.seekFeed, true);
    // A slow feed of zero or less means a single touch, and the seek's own contact is the result.
    if (seek.kind != Touch::Kind::Contact || request_.slowFeed <= 0)
        return seek;
    // The work coordinate of the contact: the offsets stay as they are meanwhile.
    const double contact = seek.point[a] - (machine[a] - work[a]);
    const double backOff = fromMm(backOffMm);
    if (!rapidTo(axis, contact - direction * backOff))
        return Touch{stopped_ ? Touch::Kind::Stopped : Touch::Kind::Refused, {}, {}};
    return probe(axis, contact + direction * backOff, request_.slowFeed, true);
}

ProbeOutcome ProbeRoutine::cutShort(ProbeOutcome::Kind kind, const Touch &touch,
                                    const QString &what)
{
    ProbeOutcome out;
    out.kind = kind;
    QString why;
    // stopped_ is asked first because callers whose move failed pass an empty Touch, whose kind is
    // Refused; only the flag then tells a stop from a refusal.
    if (stopped_ || touch.kind == Touch::Kind::Stopped) {
        out.end = ProbeOutcome::End::Stopped;
        why = tr("it was stopped");
    } else if (touch.kind == Touch::Kind::NoContact) {
        out.end = ProbeOutcome::End::Missed;
        why = tr("%1 found no contact within %2").arg(what, length(request_.maxTravel));
        if (!touch.reply.isEmpty())
            why += QStringLiteral(" (%1)").arg(touch.reply);
    } else if (touch.kind == Touch::Kind::ClosedAtStart) {
        out.end = ProbeOutcome::End::Missed;
        why = tr("the probe input was closed before %1 began: check the plate, its clip and the "
                 "probe's wiring")
                  .arg(what);
        if (!touch.reply.isEmpty())
            why += QStringLiteral(" (%1)").arg(touch.reply);
    } else if (touch.kind == Touch::Kind::Obstacle) {
        out.end = ProbeOutcome::End::Touched;
        why = tr("%1 touched something: place the tool nearer the side, or give it more "
                 "travel")
                  .arg(what);
    } else {
        out.end = ProbeOutcome::End::Failed;
        why = refusal_.isEmpty() ? tr("the board did not answer") : refusal_;
    }
    out.message =
        tr("Probing ended: %1. Nothing was set; the work offsets are as they were.").arg(why);
    return out;
}

// Each named axis is given the tool's distance from the origin: with the tool at machine Z -46 and
// the origin at -60, the line says Z14. The position is read afresh, since the tool has usually
// moved on from the contact. Axes not named are left out of the line and keep their offsets.
bool ProbeRoutine::setOrigin(const Point &origin, const bool *axes)
{
    Point machine;
    Point work;
    if (!where(machine, work))
        return false;
    QString line = QLatin1String(grbl::zeroInSystemPrefix) + QString::number(setup_.systemP);
    for (int n = 0; n < 3; ++n)
        if (axes[n])
            line += QStringLiteral(" %1%2")
                        .arg(QLatin1Char(axisLetters[n]))
                        .arg(number(machine[std::size_t(n)] - origin[std::size_t(n)]));
    return move(line);
}

ProbeOutcome ProbeRoutine::run(const ProbeRequest &request)
{
    request_ = request;
    // The request's lengths in the units of the lines.
    if (request.inches != setup_.inches) {
        // Feeds scale like lengths, being lengths per minute: 0.5 in becomes 12.7 mm, and 25.4 mm
        // becomes 1 in. A length added to the request must join the list below, or it stays in the
        // request's units.
        const double scale = request.inches ? units::mmPerInch : 1 / units::mmPerInch;
        for (double *v :
             {&request_.plateThickness, &request_.seekFeed, &request_.slowFeed, &request_.maxTravel,
              &request_.retract, &request_.toolDiameter, &request_.plateSide, &request_.sideDepth})
            *v *= scale;
    }
    // Left over from an earlier run, either would give a later failure the wrong cause.
    stopped_ = false;
    refusal_.clear();
    switch (request.routine) {
    case ProbeRequest::Routine::ZTouchOff:
        return zTouchOff();
    case ProbeRequest::Routine::Corner:
        return corner();
    case ProbeRequest::Routine::HoleCentre:
        return holeCentre();
    }
    // Reached only with a routine value outside the three named; no line has been sent.
    return ProbeOutcome();
}

// Down onto the plate twice; the plate's top then reads its thickness, worked out
// from the contact the board reported and where the tool came to rest beyond it.
ProbeOutcome ProbeRoutine::zTouchOff()
{
    const ProbeOutcome::Kind kind = ProbeOutcome::Kind::ZTouchOff;
    const Touch top = touch(axisZ, -1);
    if (top.kind != Touch::Kind::Contact)
        return cutShort(kind, top, tr("the touch down"));
    Point origin = top.point;
    // The plate lies between the tool and the work, so the origin is its thickness below the
    // contact: -45.2 with a 15 mm plate gives -60.2.
    origin[axisZ] -= request_.plateThickness;
    const bool axes[] = {false, false, true};
    // The order counts: the rapid's target is in the coordinates that setOrigin() has just made.
    // With a plate of 15 and a retract of 5 it goes to Z20, which is 5 above the plate.
    if (!setOrigin(origin, axes) || !rapidTo(axisZ, request_.plateThickness + request_.retract))
        return cutShort(kind, Touch{}, QString());
    Point machine;
    Point work;
    where(machine, work);
    ProbeOutcome out;
    out.kind = kind;
    out.end = ProbeOutcome::End::Done;
    out.origin = reported(origin);
    out.contact = reported(top.point);
    out.workAfter = reported(work);
    out.message =
        tr("Z touch-off: the plate's top touched at machine Z %1 and now reads %2 (the "
           "plate's thickness) in the active work coordinate system; the tool stands "
           "at work Z %3.")
            .arg(number(top.point[axisZ]), number(request_.plateThickness), number(work[axisZ]));
    return out;
}

// The parameter outward is +1 or -1, pointing away from the work, so the touch itself runs along
// -outward. Any result but Contact ends the routine in corner(), and the tool is then left where
// it stopped.
ProbeRoutine::Touch ProbeRoutine::cornerSide(int axis, int outward, double startWork,
                                             double topWork, double safeWork)
{
    // Out first, then down. For outward -1, start X 10, travel 20, top 5 and side depth 3, the
    // tool goes to X-10 and then to Z2. If the travel was too short to pass the side, the move
    // down meets the plate or the work and comes back as an obstacle.
    for (const auto &[a, target] : {std::pair{axis, startWork + outward * request_.maxTravel},
                                    std::pair{axisZ, topWork - request_.sideDepth}}) {
        Touch clear = probe(a, target, request_.seekFeed, false);
        if (clear.kind == Touch::Kind::Contact)
            clear.kind = Touch::Kind::Obstacle;
        if (clear.kind != Touch::Kind::NoContact)
            return clear;
    }
    const Touch side = touch(axis, -outward);
    if (side.kind != Touch::Kind::Contact)
        return side;
    Point machine;
    Point work;
    const std::size_t a = std::size_t(axis);
    // Back off the side, up above the top, back over the start.
    if (!where(machine, work) ||
        !rapidTo(axis, side.point[a] - (machine[a] - work[a]) + outward * fromMm(backOffMm)) ||
        !rapidTo(axisZ, safeWork) || !rapidTo(axis, startWork))
        return Touch{stopped_ ? Touch::Kind::Stopped : Touch::Kind::Refused, {}, {}};
    return side;
}

// The top first, then each side from outside the work at the side depth; the
// origin goes to the corner of the work, the plate's wall and the tool's radius
// taken off the contacts.
ProbeOutcome ProbeRoutine::corner()
{
    const ProbeOutcome::Kind kind = ProbeOutcome::Kind::Corner;
    using C = ProbeRequest::Corner;
    // Left and front lie towards smaller coordinates, hence -1; right and back are +1.
    const int outX = request_.corner == C::FrontLeft || request_.corner == C::BackLeft ? -1 : 1;
    const int outY = request_.corner == C::FrontLeft || request_.corner == C::FrontRight ? -1 : 1;
    Point machine;
    Point work;
    if (!where(machine, work))
        return cutShort(kind, Touch{}, QString());
    // Kept because both sides are approached from this X and Y, and cornerSide() returns to it
    // after each.
    const Point start = work;
    const Touch top = touch(axisZ, -1);
    if (top.kind != Touch::Kind::Contact)
        return cutShort(kind, top, tr("the touch down"));
    // The positions were read before the touch, but their difference is the offset, which does not
    // change until setOrigin().
    const double topWork = top.point[axisZ] - (machine[axisZ] - work[axisZ]);
    const double safeWork = topWork + request_.retract;
    // The tool rests on the plate after the touch and must rise before it moves sideways.
    if (!rapidTo(axisZ, safeWork))
        return cutShort(kind, Touch{}, QString());
    const Touch x = cornerSide(axisX, outX, start[axisX], topWork, safeWork);
    if (x.kind != Touch::Kind::Contact)
        return cutShort(kind, x, tr("the move beside the X side"));
    const Touch y = cornerSide(axisY, outY, start[axisY], topWork, safeWork);
    if (y.kind != Touch::Kind::Contact)
        return cutShort(kind, y, tr("the move beside the Y side"));
    // At contact the tool's centre is outside the corner by its radius and the plate's wall. A 6
    // mm tool and a 10 mm wall give 13, so for a left corner touched at machine X -100 the origin
    // is X -87.
    const double inset = request_.toolDiameter / 2 + request_.plateSide;
    const Point origin = {x.point[axisX] - outX * inset, y.point[axisY] - outY * inset,
                          top.point[axisZ] - request_.plateThickness};
    const bool axes[] = {true, true, true};
    if (!setOrigin(origin, axes))
        return cutShort(kind, Touch{}, QString());
    where(machine, work);
    ProbeOutcome out;
    out.kind = kind;
    out.end = ProbeOutcome::End::Done;
    out.origin = reported(origin);
    out.contact = reported({x.point[axisX], y.point[axisY], top.point[axisZ]});
    out.workAfter = reported(work);
    out.message = tr("Corner: the work origin is now the corner at machine X %1 Y %2 Z %3 in the "
                     "active work coordinate system; the tool stands at X %4 Y %5 Z %6.")
                      .arg(number(origin[axisX]), number(origin[axisY]), number(origin[axisZ]),
                           number(work[axisX]), number(work[axisY]), number(work[axisZ]));
    return out;
}

// Both walls along X from the start, then both along Y from the middle found; the
// tool ends at the centre, which becomes X0 Y0.
ProbeOutcome ProbeRoutine::holeCentre()
{
    const ProbeOutcome::Kind kind = ProbeOutcome::Kind::HoleCentre;
    Point machine;
    Point work;
    if (!where(machine, work))
        return cutShort(kind, Touch{}, QString());
    // Turns contacts into work coordinates throughout; it holds because the offsets are not set
    // until both axes are done.
    const Point offset = {machine[0] - work[0], machine[1] - work[1], machine[2] - work[2]};
    // Z keeps the starting value, as only X and Y are worked out and set.
    Point centre = machine;
    double across[2] = {0, 0}; // the tool's span between the walls, plus its diameter
    for (const int axis : {axisX, axisY}) {
        const std::size_t a = std::size_t(axis);
        // Only X has moved when Y begins: both start from the start's own line.
        const double start = work[a];
        const Touch high = touch(axis, 1);
        if (high.kind != Touch::Kind::Contact)
            return cutShort(kind, high, tr("a touch of the hole's wall"));
        // Back to the start, so that the second seek has its full travel from there and not from
        // the first wall.
        if (!rapidTo(axis, start))
            return cutShort(kind, Touch{}, QString());
        const Touch low = touch(axis, -1);
        if (low.kind != Touch::Kind::Contact)
            return cutShort(kind, low, tr("a touch of the hole's wall"));
        // Contacts at 30 and 10 with a 6 mm tool give a centre of 20 and a span of 26: the tool's
        // centre stops a radius short of each wall.
        centre[a] = (high.point[a] + low.point[a]) / 2;
        across[a] = high.point[a] - low.point[a] + request_.toolDiameter;
        if (!rapidTo(axis, centre[a] - offset[a]))
            return cutShort(kind, Touch{}, QString());
    }
    const bool axes[] = {true, true, false};
    if (!setOrigin(centre, axes))
        return cutShort(kind, Touch{}, QString());
    where(machine, work);
    ProbeOutcome out;
    out.kind = kind;
    out.end = ProbeOutcome::End::Done;
    out.origin = reported(centre);
    out.contact = out.origin;
    out.workAfter = reported(work);
    // The touches along Y went through the centre: their span is the diameter
    // (those along X, from wherever the tool began, measure a chord).
    out.holeDiameter = across[1] / machine_.reportScale();
    out.message = tr("Hole centre: X0 Y0 of the active work coordinate system are now the "
                     "centre at machine X %1 Y %2; the hole measures %3 across.")
                      .arg(number(centre[axisX]), number(centre[axisY]), length(across[1]));
    return out;
}

// Makes one touch at the sensor's feed through probe(), without the second slow touch of the other
// routines. Sensor values and the reference are in millimetres whatever the lines use, and are
// converted here.
ProbeOutcome ProbeRoutine::measureTool(const Sensor &sensor, std::optional<double> referenceMm)
{
    // Starts from an empty request so nothing of an earlier one remains; maxTravel is filled in
    // because cutShort() names it in the message of a miss.
    request_ = ProbeRequest();
    request_.maxTravel = fromMm(sensor.travelMm);
    stopped_ = false;
    refusal_.clear();
    const ProbeOutcome::Kind kind =
        referenceMm ? ProbeOutcome::Kind::ToolMeasure : ProbeOutcome::Kind::ToolReference;
    const Point at = {fromMm(sensor.at[0]), fromMm(sensor.at[1]), fromMm(sensor.at[2])};
    Point machine;
    Point work;
    if (!where(machine, work))
        return cutShort(kind, Touch{}, QString());
    // Across at the sensor's height or higher, never lower than the tool is.
    const double travelZ = std::max(machine[axisZ], at[axisZ]);
    const QString rapid = QLatin1String(grbl::machineRapid);
    const QString up = QStringLiteral("%1 Z%2").arg(rapid, number(travelZ));
    // Runs in order and stops at the first failure. From machine Z -50 to a sensor point at -20
    // the tool rises to -20 and goes across; from -5 it goes across at -5 and then down to -20.
    // The position is read again at the end because the probe below is aimed in work coordinates
    // from the new place.
    if ((machine[axisZ] < travelZ && !move(up)) ||
        !move(QStringLiteral("%1 X%2 Y%3").arg(rapid, number(at[axisX]), number(at[axisY]))) ||
        (travelZ > at[axisZ] && !move(QStringLiteral("%1 Z%2").arg(rapid, number(at[axisZ])))) ||
        !where(machine, work))
        return cutShort(kind, Touch{}, QString());
    const Touch t =
        probe(axisZ, work[axisZ] - request_.maxTravel, fromMm(sensor.feedMmPerMin), true);
    if (t.kind != Touch::Kind::Contact)
        return cutShort(kind, t, tr("the touch on the tool-length sensor"));
    // The tool leaves the sensor before any offset is sent, and a rise that fails ends the routine
    // with the offset unsent.
    if (!move(up))
        return cutShort(kind, Touch{}, QString());
    ProbeOutcome out;
    out.kind = kind;
    out.contact = reported(t.point);
    const double contactMm = setup_.inches ? t.point[axisZ] * units::mmPerInch : t.point[axisZ];
    // The first tool changes nothing on the board; its contact is only handed back in the outcome
    // for later calls to use as referenceMm.
    if (!referenceMm) {
        out.end = ProbeOutcome::End::Done;
        out.message = tr("Tool length: the first tool touched the sensor at machine Z %1; the "
                         "tools measured from now on are set against it.")
                          .arg(number(t.point[axisZ]));
        return out;
    }
    // A longer tool touches higher, so its difference is positive: -80 against a reference of -85
    // gives 5. It is taken from the first tool and not the previous one, so offsets do not add up
    // over several changes.
    const double difference = fromMm(contactMm - *referenceMm);
    if (!move(QLatin1String(grbl::toolLengthOffsetPrefix) + number(difference)))
        return cutShort(kind, Touch{}, QString());
    out.end = ProbeOutcome::End::Done;
    out.toolOffset = difference / machine_.reportScale();
    out.message = tr("Tool length: the new tool touched the sensor at machine Z %1, %2 from the "
                     "first tool; the tool length offset is now %3 (G43.1).")
                      .arg(number(t.point[axisZ]), length(difference), length(difference));
    return out;
}
