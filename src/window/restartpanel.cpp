/*
 * Holds at most one offer to resume a job and shows it as a button and, while a reference is
 * needed, a note. A job's end or a direct offer() sets it, clearOffer() drops it, and
 * referenceTaken() lifts its wait. Changes to the offer are drawn through showOffer(), which ends
 * by applying the last controls again, so offer and control state may arrive in either order.
 */
#include "window/restartpanel.h"

#include "ui_restartpanel.h"

#include <QLocale>

RestartPanel::RestartPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RestartPanel)
{
    ui->setupUi(this);
    connect(ui->btnStartFromLine, &QPushButton::clicked, this, &RestartPanel::startFromLineAsked);
    connect(ui->btnResumeJob, &QPushButton::clicked, this, [this] {
        // The signal carries the offer by value, so a slot may clear offer_ while still using its
        // own copy.
        if (offer_)
            emit resumeAsked(*offer_);
    });
    showOffer();
}

RestartPanel::~RestartPanel()
{
    delete ui;
}

void RestartPanel::applyControls(const Controls &controls)
{
    controls_ = controls;
    ui->btnStartFromLine->setEnabled(controls.start);
    ui->btnResumeJob->setEnabled(controls.start && offer_ && !offer_->needsReference);
}

void RestartPanel::takeJobResult(const QString &path, const JobResult &r)
{
    const int line = r.resumeLine();
    const bool interrupted =
        r.outcome == JobResult::Outcome::Stopped || r.outcome == JobResult::Outcome::Alarm ||
        r.outcome == JobResult::Outcome::Lost || r.outcome == JobResult::Outcome::Incomplete;
    // A resume line past the end means nothing is left to run: with 100 lines, 101 makes no offer,
    // while 100 still does.
    if (r.checkOnly || !interrupted || line > r.fileLines || line < 1) {
        clearOffer();
        return;
    }
    offer({path, line, r.positionLost});
}

void RestartPanel::offer(const ResumeOffer &offer)
{
    offer_ = offer;
    showOffer();
}

void RestartPanel::referenceTaken(int axes)
{
    if (!offer_ || !offer_->needsReference)
        return;
    // A lost position is not found again by one axis alone.
    offer_->axesZeroed |= axes;
    // Bits gather over several calls: X then Y gives 1 | 2 = 3 and the wait goes on; Z adds 4,
    // makes 7 and ends it.
    if ((offer_->axesZeroed & allAxes) != allAxes)
        return;
    offer_->needsReference = false;
    showOffer();
}

void RestartPanel::clearOffer()
{
    offer_.reset();
    showOffer();
}

void RestartPanel::showOffer()
{
    ui->btnResumeJob->setVisible(offer_.has_value());
    ui->labelResumeNote->setVisible(offer_ && offer_->needsReference);
    if (offer_) {
        ui->btnResumeJob->setText(
            tr("Resume from line %1").arg(QLocale(QLocale::English).toString(offer_->line)));
        ui->btnResumeJob->setToolTip(
            tr("Start the job again from the first line the machine had not finished"));
        ui->labelResumeNote->setText(tr("The machine's position was lost: home the machine or "
                                        "set its work zero again before resuming."));
    }
    // Whether the button is enabled depends on the offer too, so it is worked out again from the
    // controls last given.
    applyControls(controls_);
}
