/*
 * Passes calls from the driving thread to the worker and keeps count of what is still under way.
 * Ordinary requests travel as signals and are counted until their markers return. Urgent calls go
 * straight into the worker object on the caller's thread, because a queued one would wait until
 * the worker got back to its event loop. The job flags decide whether a stop, a resume or a pause
 * measurement is passed on at all.
 */
#include "link/workerrequests.h"

#include "link/gcode.h"

WorkerRequests::WorkerRequests(GCode *worker, QObject *parent)
    : QObject(parent)
    , worker_(worker)
{
    // To the worker's thread, queued.
    connect(this, &WorkerRequests::openPort, worker, &GCode::openPort);
    // These connections choose direct or queued delivery at each emit, by the thread the worker
    // then belongs to, so it must have been moved to its thread before the first request.
    connect(this, &WorkerRequests::closePort, worker, &GCode::closePort);
    connect(this, &WorkerRequests::sendGcode, worker, &GCode::sendGcode);
    connect(this, &WorkerRequests::sendFile, worker, &GCode::sendFile);
    connect(this, &WorkerRequests::checkFile, worker, &GCode::checkFile);
    connect(this, &WorkerRequests::sendManualCommand, worker, &GCode::sendManualCommand);
    connect(this, &WorkerRequests::jogStep, worker, &GCode::jogStep);
    connect(this, &WorkerRequests::jogContinuous, worker, &GCode::jogContinuous);
    connect(this, &WorkerRequests::setOptions, worker, &GCode::setOptions);
    connect(this, &WorkerRequests::setWorkZero, worker, &GCode::setWorkZero);
    connect(this, &WorkerRequests::zeroAxis, worker, &GCode::zeroAxis);
    connect(this, &WorkerRequests::goToWorkZero, worker, &GCode::goToWorkZero);
    connect(this, &WorkerRequests::setSpindle, worker, &GCode::setSpindle);
    connect(this, &WorkerRequests::setCoolant, worker, &GCode::setCoolant);
    connect(this, &WorkerRequests::traceFrame, worker, &GCode::traceFrame);
    connect(this, &WorkerRequests::runProbe, worker, &GCode::runProbe);
    connect(this, &WorkerRequests::measureTool, worker, &GCode::measureTool);
    connect(this, &WorkerRequests::writeWorkOffset, worker, &GCode::writeWorkOffset);
    connect(this, &WorkerRequests::endHalt, worker, &GCode::endHalt);
    connect(this, &WorkerRequests::sendGrblUnlock, worker, &GCode::sendGrblUnlock);
    connect(this, &WorkerRequests::runHoming, worker, &GCode::runHoming);
    connect(this, &WorkerRequests::listSettings, worker, &GCode::listSettings);
    connect(this, &WorkerRequests::writeSetting, worker, &GCode::writeSetting);
    connect(this, &WorkerRequests::readWorkOffsets, worker, &GCode::readWorkOffsets);
    connect(this, &WorkerRequests::selectWorkSystem, worker, &GCode::selectWorkSystem);
    connect(this, &WorkerRequests::clearG92Offset, worker, &GCode::clearG92Offset);
    connect(this, &WorkerRequests::planStart, worker, &GCode::planStart);
    connect(this, &WorkerRequests::sendFileFrom, worker, &GCode::sendFileFrom);
    connect(this, &WorkerRequests::keepJobRecord, worker, &GCode::keepJobRecord);
}

// Must follow the request's emit, or the marker would overtake it. Two requests in a row bring the
// count to 2, and idle() holds again after the second marker.
void WorkerRequests::track(bool job)
{
    ++outstanding_;
    afterWorker([this, job] {
        --outstanding_;
        if (job) {
            jobActive_ = false;
            stopRequested_ = false;
        }
        emit changed();
    });
    emit changed();
}

void WorkerRequests::afterWorker(std::function<void()> then)
{
    // Two hops: the outer call waits its turn behind the worker's queue, the inner one comes back
    // behind the signals the worker has already posted here. The outer one uses this object, which
    // must still exist then.
    QMetaObject::invokeMethod(
        worker_,
        [this, then = std::move(then)] {
            QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// Leaves the count alone: the job's marker is still to come, so idle() can stay false a little
// longer.
void WorkerRequests::jobEnded()
{
    jobActive_ = false;
    stopRequested_ = false;
    emit changed();
}

void WorkerRequests::stopJob()
{
    if (!jobActive_)
        return;
    worker_->raiseAbort();
    stopRequested_ = true;
    emit changed();
}

void WorkerRequests::resumeJob()
{
    if (jobActive_)
        worker_->resumeJob();
}

void WorkerRequests::measureToolInPause()
{
    if (jobActive_)
        worker_->measureToolInPause();
}

void WorkerRequests::raiseReset()
{
    worker_->raiseReset();
}

void WorkerRequests::stopMotion()
{
    // The argument is evaluated before send() runs, so the halt is raised first and its result
    // travels with the queued endHalt.
    send(&WorkerRequests::endHalt, worker_->raiseHalt());
}

void WorkerRequests::softReset()
{
    send(&WorkerRequests::endHalt, worker_->raiseSoftReset());
}

void WorkerRequests::realtime(char byte)
{
    worker_->requestRealtime(byte);
}

void WorkerRequests::holdJog()
{
    worker_->holdJog();
}

void WorkerRequests::releaseJog()
{
    worker_->releaseJog();
}
