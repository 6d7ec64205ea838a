/*
 * Shows a job's run time and its estimated duration, which gives way to the time left while a job
 * is timed. An estimate is worked out on a thread started here or handed over by takeEstimate,
 * which accepts it only for the file expectEstimate named. estimateSerial_ marks the current
 * request, so a thread that finishes late leaves the display alone. A done line is only noted and
 * refreshWanted emitted; the text changes when refresh is called.
 */
#include "window/jobtimedisplay.h"

#include "ui_jobtimedisplay.h"

#include "view/jobestimate.h"

#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <system_error>

JobTimeDisplay::JobTimeDisplay(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::JobTimeDisplay)
{
    ui->setupUi(this);
}

JobTimeDisplay::~JobTimeDisplay()
{
    // A QThread must not be deleted while it runs, so closing waits for the estimates still being
    // worked out.
    for (QThread *thread : std::as_const(estimateThreads_)) {
        thread->wait();
        delete thread;
    }
    delete ui;
}

void JobTimeDisplay::applyControls(const Controls &controls)
{
    ui->labelRuntime->setEnabled(controls.runTime);
    ui->outputRuntime->setEnabled(controls.runTime);
}

QString JobTimeDisplay::durationText(double seconds, bool left)
{
    if (seconds < 60)
        return left ? tr("under a minute left") : tr("under a minute");
    // Rounding comes before the choice of units: 5340 s gives "89 min", 5370 s rounds up from 89.5
    // to 90 and gives "1 h 30 min", and 7500 s gives "2 h 05 min".
    const int minutes = int(std::lround(seconds / 60));
    const QString duration =
        minutes < 90
            ? tr("%1 min").arg(minutes)
            : tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return left ? tr("about %1 left").arg(duration) : tr("about %1").arg(duration);
}

void JobTimeDisplay::estimate(const QString &fileName)
{
    const int serial = ++estimateSerial_;
    estimatedFile_ = fileName;
    estimate_.reset();
    ui->outputEstimate->clear();
    auto job = std::make_shared<JobEstimate>();
    auto outOfMemory = std::make_shared<std::atomic<bool>>(false);
    // The thread works on its own copies of the file name and settings, so both may change here
    // meanwhile. The job and the flag are shared with the handler below, which reads them once the
    // thread has finished.
    QThread *thread = QThread::create([job, fileName, settings = boardMotion_, outOfMemory] {
        // A file too big for the memory left (or for a thread more) has no
        // estimate; the window goes on and says so.
        try {
            job->estimate(fileName, settings);
        } catch (const std::bad_alloc &) {
            outOfMemory->store(true);
        } catch (const std::system_error &) {
            outOfMemory->store(true);
        }
    });
    estimateThreads_ << thread;
    connect(thread, &QThread::finished, this, [this, thread, job, serial, outOfMemory] {
        // Done before the serial is checked, so that overtaken threads are cleaned up too.
        estimateThreads_.removeOne(thread);
        thread->deleteLater();
        // Another file may have been chosen meanwhile.
        if (serial != estimateSerial_)
            return;
        if (outOfMemory->load())
            ui->outputEstimate->setText(tr("not enough memory to estimate"));
        if (job->lineCount() == 0 || outOfMemory->load())
            return;
        estimate_ = job;
        if (!timingJob())
            ui->outputEstimate->setText(durationText(estimate_->totalSeconds(), false));
    });
    thread->start(QThread::LowPriority);
}

void JobTimeDisplay::expectEstimate(const QString &fileName)
{
    loadingFile_ = fileName;
    loadSettingsStale_ = false;
}

void JobTimeDisplay::takeEstimate(const QString &fileName,
                                  std::shared_ptr<const JobEstimate> estimate)
{
    if (fileName.isEmpty() || fileName != loadingFile_)
        return;
    loadingFile_.clear();
    // The settings changed while the file was loading, so the estimate handed over is out of date
    // and the file is estimated again with the current ones.
    if (loadSettingsStale_) {
        this->estimate(fileName);
        return;
    }
    // An estimate of the file before, still being worked out, is not wanted.
    ++estimateSerial_;
    estimatedFile_ = fileName;
    estimate_.reset();
    ui->outputEstimate->clear();
    if (!estimate || estimate->lineCount() == 0)
        return;
    estimate_ = std::move(estimate);
    if (!timingJob())
        ui->outputEstimate->setText(durationText(estimate_->totalSeconds(), false));
}

// With no file expected, an estimate that still arrives is turned away by takeEstimate.
void JobTimeDisplay::dropEstimate()
{
    loadingFile_.clear();
}

void JobTimeDisplay::takeMotionSettings(const motion::Settings &settings)
{
    boardMotion_ = settings;
    if (!loadingFile_.isEmpty())
        loadSettingsStale_ = true;
    // A file already estimated is worked out anew, but not during a timed job, whose time left
    // rests on the present estimate.
    if (!estimatedFile_.isEmpty() && !timingJob())
        estimate(estimatedFile_);
}

void JobTimeDisplay::expectCheck(bool check)
{
    check_ = check;
}

void JobTimeDisplay::jobTimed(bool running)
{
    if (running) {
        clock_.start();
        runTimeShown_ = true;
        emit refreshWanted();
    } else {
        clock_.stop();
    }
    // After a job, or at the start of a check, the field shows the whole duration rather than the
    // time left.
    if ((!running || check_) && estimate_)
        ui->outputEstimate->setText(durationText(estimate_->totalSeconds(), false));
}

void JobTimeDisplay::jobHeld(bool held)
{
    clock_.hold(held);
}

void JobTimeDisplay::clearRunTime()
{
    runTimeShown_ = false;
    ui->outputRuntime->clear();
}

void JobTimeDisplay::takeDoneLine(int line)
{
    pendingDoneLine_ = line;
    emit refreshWanted();
}

void JobTimeDisplay::refresh()
{
    if (runTimeShown_) {
        ui->outputRuntime->setText(JobClock::formatElapsed(clock_.runMs()));
        // The refresh after the clock has stopped writes the final time once more, then leaves the
        // field alone.
        runTimeShown_ = clock_.running();
    }
    if (pendingDoneLine_ >= 0) {
        showTimeLeft(pendingDoneLine_);
        pendingDoneLine_ = -1;
    }
}

void JobTimeDisplay::showTimeLeft(int doneLine)
{
    if (!estimate_ || !timingJob())
        return;
    const double left = clock_.secondsLeft(estimate_->secondsThrough(doneLine),
                                           estimate_->secondsLeftAfter(doneLine));
    ui->outputEstimate->setText(durationText(left, true));
}
