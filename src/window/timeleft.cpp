// The job's time as the main window shows it beside the run time: the estimate
// of a file once it is loaded ("about 12 min"), then during the job the time left
// after the line the machine has finished. The estimate takes the board's rates
// and accelerations from its listing (factory settings until a board has listed
// them); once the job has run a while, the time it has actually taken against the
// estimate for the same lines corrects what is left.
// A big file takes the estimate a noticeable time, so it is worked out on a
// thread of its own and shown when it is done.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/platformtime.h"
#include "view/jobestimate.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// The estimate is corrected by the progress only once this much of the job is
// behind, by the estimate: before that, starting and the first moves weigh too much.
constexpr double correctAfterSeconds = 10;
// A correction beyond these factors is taken for a job gone wrong, not a faster or
// slower machine.
constexpr double leastCorrection = 0.05;
constexpr double mostCorrection = 20;

} // namespace

QString MainWindow::durationText(double seconds, bool left)
{
    if (seconds < 60)
        return left ? tr("under a minute left") : tr("under a minute");
    const int minutes = int(std::lround(seconds / 60));
    const QString duration =
        minutes < 90
            ? tr("%1 min").arg(minutes)
            : tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return left ? tr("about %1 left").arg(duration) : tr("about %1").arg(duration);
}

void MainWindow::estimateJob(const QString &fileName)
{
    const int serial = ++estimateSerial;
    estimatedFile = fileName;
    jobEstimate.reset();
    ui->outputEstimate->clear();
    auto estimate = std::make_shared<JobEstimate>();
    QThread *thread = QThread::create(
        [estimate, fileName, settings = boardMotion] { estimate->estimate(fileName, settings); });
    estimateThreads << thread;
    connect(thread, &QThread::finished, this, [this, thread, estimate, serial] {
        estimateThreads.removeOne(thread);
        thread->deleteLater();
        // Another file may have been chosen meanwhile.
        if (serial != estimateSerial || estimate->lineCount() == 0)
            return;
        jobEstimate = estimate;
        if (!timingJob())
            ui->outputEstimate->setText(durationText(jobEstimate->totalSeconds(), false));
    });
    thread->start(QThread::LowPriority);
}

// A board listed its settings (at connect, or after the settings dialog): the
// loaded file is estimated again with them, unless its job is already timed.
void MainWindow::takeMotionSettings(const motion::Settings &settings)
{
    boardMotion = settings;
    if (!estimatedFile.isEmpty() && !timingJob())
        estimateJob(estimatedFile);
}

void MainWindow::finishEstimates()
{
    for (QThread *thread : std::as_const(estimateThreads)) {
        thread->wait();
        delete thread;
    }
    estimateThreads.clear();
}

bool MainWindow::timingJob() const
{
    return jobStartMs >= 0;
}

void MainWindow::timeJob(bool running)
{
    // A check moves nothing: its time says nothing of the job's.
    if (running && !checkingJob) {
        jobStartMs = platform::nowMs();
        jobHeldMs = 0;
        heldSinceMs = -1;
        return;
    }
    jobStartMs = -1;
    if (jobEstimate)
        ui->outputEstimate->setText(durationText(jobEstimate->totalSeconds(), false));
}

void MainWindow::holdJobTime(bool held)
{
    if (!timingJob())
        return;
    const std::int64_t now = platform::nowMs();
    if (held && heldSinceMs < 0) {
        heldSinceMs = now;
    } else if (!held && heldSinceMs >= 0) {
        jobHeldMs += now - heldSinceMs;
        heldSinceMs = -1;
    }
}

void MainWindow::showTimeLeft(int doneLine)
{
    if (!jobEstimate || !timingJob())
        return;
    double left = jobEstimate->secondsLeftAfter(doneLine);
    const double planned = jobEstimate->secondsThrough(doneLine);
    if (planned >= correctAfterSeconds) {
        const std::int64_t now = platform::nowMs();
        const std::int64_t held = jobHeldMs + (heldSinceMs >= 0 ? now - heldSinceMs : 0);
        const double taken = double(now - jobStartMs - held) / 1000;
        left *= std::clamp(taken / planned, leastCorrection, mostCorrection);
    }
    ui->outputEstimate->setText(durationText(left, true));
}
