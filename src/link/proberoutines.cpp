#include "link/gcode.h"

#include "common/log.h"
#include "common/units.h"
#include "link/boardreplies.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"
#include "link/probing.h"

#include <QRegularExpression>

// The worker's side of a probing routine: each line sent with the machine at rest
// and waited for until it is at rest again, its replies shown as any command's. A
// stop (outside a job the halt, in a job the job's stop), a reset or a lost port
// ends it; outside a job the halt holds and resets the board as for any motion.
class GCode::ProbeLink : public ProbeMachine
{
public:
    // With inJob the job's stop ends it too; lineNumber is the job's line it belongs to.
    ProbeLink(GCode &worker, bool inJob, int lineNumber, bool inches)
        : worker_(worker)
        , inJob_(inJob)
        , lineNumber_(lineNumber)
        , inches_(inches)
    {}

    Ran run(const QString &line, QString &reply) override
    {
        if (ended() || worker_.waitForRest(inJob_) != Rest::AtRest || ended())
            return Ran::Stopped;
        Exchange how;
        how.stoppable = inJob_;
        how.lineNumber = lineNumber_;
        const bool answered = worker_.transmit(line, how, reply);
        if (ended())
            return Ran::Stopped;
        static const QRegularExpression lineEnd(QStringLiteral("[\r\n]+"));
        for (const QString &l : reply.split(lineEnd, Qt::SkipEmptyParts))
            if (classifyReply(l).kind == ReplyKind::Error)
                return Ran::Refused;
        if (!answered)
            return Ran::Refused;
        return worker_.waitForRest(inJob_) == Rest::AtRest && !ended() ? Ran::Answered
                                                                       : Ran::Stopped;
    }

    bool position(Point &machine, Point &work) override
    {
        if (ended() || worker_.waitForRest(inJob_) != Rest::AtRest)
            return false;
        const double scale = reportScale();
        const Coord3D &m = worker_.reported.machine;
        const Coord3D &w = worker_.reported.work;
        machine = {m.x * scale, m.y * scale, m.z * scale};
        work = {w.x * scale, w.y * scale, w.z * scale};
        return true;
    }

    double reportScale() const override
    {
        const bool reportInches = worker_.facts.reportsInches;
        return reportInches == inches_ ? 1.0
               : reportInches          ? units::mmPerInch
                                       : 1.0 / units::mmPerInch;
    }

private:
    bool ended() const
    {
        return worker_.haltIfAsked() || worker_.shutdownFlag.isSet() || worker_.resetFlag.isSet() ||
               worker_.link == LinkState::Lost || (inJob_ && worker_.jobEnding());
    }

    GCode &worker_;
    bool inJob_;
    int lineNumber_;
    bool inches_;
};

ProbeRoutine::Setup GCode::probeSetup(bool inches)
{
    ProbeRoutine::Setup setup;
    setup.inches = inches;
    // As for zeroing: 1.1 names the active system P0, older boards want its number.
    if (!grbl::activeSystemIsP0(facts.generation)) {
        sendQuietly(QLatin1String(grbl::parserStateQuery));
        setup.systemP = workSystems.active.value_or(0) + 1;
    }
    return setup;
}

ProbeRoutine::Sensor GCode::toolSensor() const
{
    ProbeRoutine::Sensor sensor;
    for (int n = 0; n < 3; ++n)
        sensor.at[std::size_t(n)] = controlParams.toolSensorPoint[n];
    sensor.feedMmPerMin = controlParams.toolSensorFeed;
    sensor.travelMm = controlParams.toolSensorTravel;
    return sensor;
}

void GCode::runProbe(ProbeRequest request)
{
    if (haltIfAsked())
        return;
    if (!grbl::hasProbing(facts.generation)) {
        ProbeOutcome out;
        out.message = tr("This board cannot probe (G38.2 came with Grbl 0.9).");
        emit trafficLine(out.message);
        emit probeFinished(out);
        return;
    }
    const bool inches = !controlParams.useMMForManualCommands;
    ProbeLink link(*this, false, 0, inches);
    ProbeRoutine routine(link, probeSetup(inches));
    const ProbeOutcome out = routine.run(request);
    finishProbe(out);
}

void GCode::measureTool(bool firstTool)
{
    if (haltIfAsked())
        return;
    const bool inches = !controlParams.useMMForManualCommands;
    ProbeLink link(*this, false, 0, inches);
    finishProbe(measureToolWith(link, inches, firstTool));
}

ProbeOutcome GCode::measureToolWith(ProbeMachine &link, bool inches, bool firstTool)
{
    ProbeOutcome out;
    out.kind = firstTool ? ProbeOutcome::Kind::ToolReference : ProbeOutcome::Kind::ToolMeasure;
    if (!controlParams.toolSensor || !grbl::hasProbing(facts.generation)) {
        out.message = tr("No tool-length sensor is set in the options, or the board cannot probe: "
                         "nothing was measured.");
        return out;
    }
    if (!firstTool && !toolLengths.referenceMm) {
        out.message = tr("The first tool has not been measured on the sensor: measure it first. "
                         "Nothing was changed.");
        return out;
    }
    ProbeRoutine routine(link, ProbeRoutine::Setup{inches, 0});
    out = routine.measureTool(toolSensor(), firstTool ? std::nullopt : toolLengths.referenceMm);
    if (out.succeeded() && firstTool)
        toolLengths.referenceMm = out.contact[2] * (facts.reportsInches ? units::mmPerInch : 1.0);
    return out;
}

void GCode::finishProbe(const ProbeOutcome &out)
{
    logInfo("%s", qPrintable(out.message));
    emit trafficLine(out.message);
    // The offsets table shows what the routine set, and a miss leaves it as it was.
    refreshWorkOffsets();
    emit probeFinished(out);
}

bool GCode::measureFirstToolForJob()
{
    if (!controlParams.toolSensor || !controlParams.measureToolAtStart ||
        !grbl::hasProbing(facts.generation))
        return true;
    const bool inches = !controlParams.useMMForManualCommands;
    ProbeLink link(*this, true, 0, inches);
    const ProbeOutcome out = measureToolWith(link, inches, true);
    emit trafficLine(out.message);
    // Stopped on the way: the machine is held and reset as at any early end of a job.
    if (!out.succeeded() && abortFlag.isSet())
        emit trafficLine(haltText(haltMachine()));
    emit probeFinished(out);
    return out.succeeded();
}

// The operator asked for the new tool to be measured while the job waits at its
// tool change. The probe lines change the board's modes behind the file's back: the
// file's distance mode, feed mode, feed and motion mode are given back after them.
void GCode::measureToolInPause(int lineNumber)
{
    const gcode::State &file = job.lineMemory().interpreter.state();
    const bool inches = file.modes.inches;
    ProbeLink link(*this, true, lineNumber, inches);
    const ProbeOutcome out = measureToolWith(link, inches, false);
    emit trafficLine(out.message);
    emit probeFinished(out);
    // A board in alarm (a miss) takes no line until the operator unlocks it.
    if (jobEnding() || resetFlag.isSet() || shutdownFlag.isSet() ||
        reported.state.startsWith(QLatin1String(grbl::stateAlarm)))
        return;
    QStringList restore;
    restore << QLatin1String(file.modes.incremental ? grbl::modalRelative : grbl::modalAbsolute);
    if (file.modes.inverseTime)
        restore << QStringLiteral("G93");
    else if (file.feed > 0 && file.feedKnown)
        restore << QStringLiteral("F") +
                       gcodeNumber(inches ? file.feed / units::mmPerInch : file.feed);
    Exchange how;
    how.stoppable = true;
    how.lineNumber = lineNumber;
    transmit(restore.join(QLatin1Char(' ')), how);
    // The last probe line left the board in G0.
    if (file.modes.motion != gcode::Motion::Rapid)
        job.lineMemory().motionToGiveBack = file.modes.motion;
}
