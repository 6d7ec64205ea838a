#pragma once

#include "common/jobclock.h"
#include "motion/motiontime.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class JobEstimate;
class QThread;

namespace Ui {
class JobTimeDisplay;
}

// The job's time below the progress bar: the run time of the job under way
// ("hh:mm:ss", less the time it stood held), the estimate of the file loaded
// ("about 12 min") and, during the job, the time left after the line the machine
// has finished, corrected by how long the lines behind it took. One job clock
// keeps the time; the window's display tick shows it. The estimate takes the
// board's rates and accelerations from its listing (factory settings until a board
// has listed them); a big file takes it a noticeable time, so it is worked out on
// a thread of its own and shown when it is done.
class JobTimeDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit JobTimeDisplay(QWidget *parent = nullptr);
    // Waits for the estimates still being worked out.
    ~JobTimeDisplay() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool runTime; // the run time and its label
    };
    void applyControls(const Controls &controls);

    // "under a minute", "about 12 min", "about 1 h 30 min"; with left, "... left".
    static QString durationText(double seconds, bool left);

    const JobClock &clock() const { return clock_; }
    // Whether the clock ticks now: the displays' tick keeps coming while it does.
    bool ticking() const { return clock_.running(); }

    // A file was loaded: its estimate, worked out here, replaces the one shown.
    void estimate(const QString &fileName);
    // A file is being loaded, with its estimate worked out in the same pass with
    // motionSettings(): takeEstimate() brings it to replace the one shown, unless
    // dropEstimate() says the load came to nothing.
    void expectEstimate(const QString &fileName);
    void takeEstimate(const QString &fileName, std::shared_ptr<const JobEstimate> estimate);
    void dropEstimate();
    // The board's motion limits an estimate is worked out with now.
    const motion::Settings &motionSettings() const { return boardMotion_; }
    // The job asked for next is a check in the board's check mode: it moves
    // nothing, so its time says nothing of the job's time left.
    void expectCheck(bool check);
    // The run time shown goes, for what the operator starts next.
    void clearRunTime();
    // One tick of the displays: the run time, and the time left after the latest
    // line finished.
    void refresh();

    // The worker's reports.
    void jobTimed(bool running);
    void jobHeld(bool held);
    void takeDoneLine(int line);
    // A board listed its settings (at connect, or after the settings dialog): the
    // loaded file is estimated again with them, unless its job is under way.
    void takeMotionSettings(const motion::Settings &settings);

signals:
    // Something waits for the next tick of the displays.
    void refreshWanted();

private:
    bool timingJob() const { return clock_.running() && !check_; }
    void showTimeLeft(int doneLine);

    Ui::JobTimeDisplay *ui;
    JobClock clock_;
    bool check_ = false;
    bool runTimeShown_ = false; // the run time follows the clock until the tick after its stop
    int pendingDoneLine_ = -1;

    // The loaded file's estimate, and the file whose estimate is awaited.
    std::shared_ptr<const JobEstimate> estimate_;
    QString estimatedFile_;
    // The connected board's motion limits from its listing; factory ones until then.
    motion::Settings boardMotion_;
    int estimateSerial_ = 0;
    QList<QThread *> estimateThreads_;
    // The file whose load brings its estimate; the board listed other limits after
    // the load started, so its estimate is worked out again.
    QString loadingFile_;
    bool loadSettingsStale_ = false;
};
