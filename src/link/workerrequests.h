#pragma once

#include "common/controlparams.h"
#include "common/probing.h"
#include "link/restartplan.h"

#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class GCode;

// The one path to the worker from the thread that drives it (the window, or the
// command line's session). A request is a queued signal to the worker's slot of
// the same name, followed by a completion marker queued behind it on the worker's
// thread (queued calls run there in order): the worker has finished everything
// asked of it once every marker is back. A job runs from its request until the
// worker reports its end or its marker comes back. What must reach a busy worker
// does not queue: the stop and reset flags, real-time bytes and the held jog's
// release go to it at once.
class WorkerRequests : public QObject
{
    Q_OBJECT

public:
    // The worker is not owned; its thread runs the markers.
    explicit WorkerRequests(GCode *worker, QObject *parent = nullptr);

    // Emits the request with its arguments, then queues its marker.
    template <typename... Params, typename... Args>
    void send(void (WorkerRequests::*request)(Params...), Args &&...args)
    {
        (this->*request)(std::forward<Args>(args)...);
        track(false);
    }
    // The same for a file job or a check.
    template <typename... Params, typename... Args>
    void sendJob(void (WorkerRequests::*request)(Params...), Args &&...args)
    {
        jobActive_ = true;
        stopRequested_ = false;
        (this->*request)(std::forward<Args>(args)...);
        track(true);
    }
    // Runs then on this object's thread once the worker has handled everything
    // queued to it so far, and with it every signal those calls emitted.
    void afterWorker(std::function<void()> then);

    GCode *worker() const { return worker_; }
    bool idle() const { return outstanding_ == 0; }
    bool jobActive() const { return jobActive_; }
    bool stopRequested() const { return stopRequested_; }

    // The worker has ended the job (however it ended).
    void jobEnded();
    // Raises the stop for the job asked for, if there is one. The worker keeps a
    // stop for the job it was meant for, even one that has not begun yet; with no
    // job asked for, a stop raised would end the next job before its first line.
    void stopJob();
    // The job paused for the operator goes on (GCode::jobPaused).
    void resumeJob();
    // The job paused at a tool change has the new tool measured on the sensor.
    void measureToolInPause();
    // Ends whatever wait the worker is in with a reset of the board.
    void raiseReset();
    // Stops the machine outside a job: whatever the worker runs ends, the machine
    // is held until it rests and then reset, and what was asked of the worker
    // before is dropped (the worker's endHalt follows it).
    void stopMotion();
    // The same with the soft reset going out at once as a real-time byte, without
    // the hold.
    void softReset();
    // A real-time byte (hold, resume, an override) for the board at once.
    void realtime(char byte);
    // A jogContinuous held on a key or a button: holdJog just before asking for it,
    // releaseJog at the release.
    void holdJog();
    void releaseJog();

signals:
    // Each connected to the worker's slot of the same name.
    void openPort(QString port, QString baudRate);
    void closePort(bool reopen);
    void sendGcode(QString line);
    void sendFile(QString path);
    void checkFile(QString path);
    void sendManualCommand(QString line);
    void jogStep(char axis, float coord, bool inv, int sliderZCount);
    void jogContinuous(char axis, int direction, double stepMm);
    void setOptions(ControlParams controlParams);
    void setWorkZero();
    void zeroAxis(char axis);
    void goToWorkZero();
    void setSpindle(int direction, double speed);
    void setCoolant(bool flood, bool mist);
    void traceFrame(QString path, bool laserOn);
    void runProbe(ProbeRequest request);
    void measureTool(bool firstTool);
    void writeWorkOffset(int system, char axis, double value, bool here);
    void sendGrblUnlock();
    void endHalt(int raised);
    void runHoming();
    void listSettings();
    void writeSetting(int number, QString value);
    void readWorkOffsets();
    void selectWorkSystem(int system);
    void clearG92Offset();
    void planStart(QString path, RestartRequest request);
    void sendFileFrom(QString path, RestartRequest request, QStringList shownPreamble);
    void keepJobRecord(QString path);

    // A request went out or came back, or the job ended: the controls follow.
    void changed();

private:
    void track(bool job);

    GCode *worker_;
    // Requests whose markers have not come back; the running job's among them.
    int outstanding_ = 0;
    bool jobActive_ = false;
    bool stopRequested_ = false;
};
