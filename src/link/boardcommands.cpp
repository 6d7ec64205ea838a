#include "link/gcode.h"

#include "common/log.h"
#include "common/units.h"
#include "link/boardreplies.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"

void GCode::runHoming()
{
    // Homing reports "Home" while it runs, which keeps the wait from giving up. A
    // stop resets the board at once (a hold does not stop homing).
    if (runManual(QLatin1String(grbl::homingCycle)) == Manual::Done)
        workZero.maxZ = 0;
}

void GCode::checkFile(QString path)
{
    pollUntilIdle(false);
    if (!sendCommand(QLatin1String(grbl::checkModeToggle))) {
        // The board never entered check mode: a check that did not finish, not the
        // result of whatever job ran before.
        job.reset(true);
        job.setOutcome(JobResult::Outcome::Incomplete);
        finishJob();
        return;
    }
    runJob(path, true);
    if (link == LinkState::Lost || shutdownFlag.isSet())
        return;
    // Leaving check mode resets a 1.1 board: its banner comes, with or after the "ok".
    Exchange how;
    how.expectBanner = facts.generation == grbl::Generation::V11;
    QString reply;
    if (exchange(QLatin1String(grbl::checkModeToggle), reply, how) && how.expectBanner &&
        !recognizeBanner(reply)) {
        QString banner;
        awaitBanner(banner, 2, false);
    }
    pollUntilIdle(false);
}

void GCode::jogContinuous(char axis, int direction, double stepMm)
{
    const double sign = direction < 0 ? -1.0 : 1.0;
    const double rate = axis == 'Z' ? controlParams.zJogRate : controlParams.jogRate;
    if (!facts.features.jogCommand) {
        runJog(jogLines(axis, sign * stepMm, rate));
        return;
    }
    const double farMm = controlParams.useMMForManualCommands
                             ? grbl::continuousJogMm
                             : grbl::continuousJogMm / units::mmPerInch;
    // As runJog, with the release looked at on both sides of the line: a cancel that
    // reached the board before the jog did cancelled nothing.
    if (haltIfAsked())
        return;
    pollUntilIdle(false);
    if (jogReleaseFlag.isSet() || haltIfAsked())
        return;
    motionAsked = true;
    if (sendCommand(jogLines(axis, sign * farMm, rate).move)) {
        if (jogReleaseFlag.isSet())
            requestRealtime(grbl::jogCancel);
        // The machine comes to rest when the operator's jog cancel has stopped it.
        if (!haltIfAsked())
            pollUntilIdle(false);
    }
    haltIfAsked();
}

void GCode::releaseJog()
{
    jogReleaseFlag.set(1);
    requestRealtime(grbl::jogCancel);
}

void GCode::announceFeatures()
{
    const BoardFeatures now = facts.featuresNow(link == LinkState::Recognised);
    if (now == facts.features)
        return;
    facts.features = now;
    emit boardFeaturesKnown(now);
}

void GCode::noteAlarm(const QString &line)
{
    const QString shown = shownReply(line);
    // During a job the alarm ends it: the first one is the job's.
    job.alarmRaised(shown);
    emit alarmRaised(shown);
}
