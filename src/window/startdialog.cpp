/*
 * Lets a start line and a tool be chosen, has a plan made for them, and enables Start while a
 * usable plan is held. A changed choice drops the plan at once and starts a timer; when that runs
 * out, askPlan() emits planWanted and the answer comes back through takePlan(). The caller
 * connects both ends and then calls askPlan() for the first plan, since the constructor asks for
 * none.
 */
#include "window/startdialog.h"

#include "ui_startdialog.h"

#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// How long a choice rests before it is planned.
constexpr int replanDelayMs = 300;

QString grouped(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

StartDialog::StartDialog(int line, bool resume, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::StartDialog)
    , resume_(resume)
{
    ui->setupUi(this);
    // Set before valueChanged is connected, so filling in the line does not start the replan
    // timer.
    ui->spinStartLine->setValue(line);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Start"));
    replan_.setSingleShot(true);
    replan_.setInterval(replanDelayMs);
    connect(&replan_, &QTimer::timeout, this, &StartDialog::askPlan);
    const auto changed = [this] {
        // The old plan goes at once, not when the timer ends; otherwise Start would stay enabled
        // for a choice no longer shown.
        plan_.reset();
        showPlan();
        replan_.start();
    };
    connect(ui->spinStartLine, &QSpinBox::valueChanged, this, changed);
    connect(ui->spinToolInSpindle, &QSpinBox::valueChanged, this, changed);
    showPlan();
}

StartDialog::~StartDialog()
{
    delete ui;
}

RestartRequest StartDialog::request() const
{
    RestartRequest r;
    r.startLine = ui->spinStartLine->value();
    r.toolInSpindle = ui->spinToolInSpindle->value();
    // A resume from another line than offered is a start from that line.
    r.resume = resume_;
    return r;
}

void StartDialog::askPlan()
{
    // A direct call may come while the timer runs; stopping it avoids a second request for the
    // same choice.
    replan_.stop();
    plan_.reset();
    ++outstanding_;
    showPlan();
    emit planWanted(request());
}

void StartDialog::takePlan(const RestartPlan &plan)
{
    if (outstanding_ > 0)
        --outstanding_;
    // Answers are matched by count, which relies on one answer for each request, in order. With
    // two outstanding, the first brings the count to 1 and is dropped, and the second brings it to
    // 0 and is kept. A running timer means the choice has changed since, so even the last answer
    // is stale.
    if (outstanding_ > 0 || replan_.isActive())
        return;
    plan_ = plan;
    // A resume after a lost board starts where the board got to, which the
    // worker has learned since.
    if (plan.startLine != ui->spinStartLine->value()) {
        // Unblocked, this would count as a new choice: the plan just stored would be dropped and
        // another asked for.
        const QSignalBlocker quiet(ui->spinStartLine);
        ui->spinStartLine->setValue(plan.startLine);
    }
    showPlan();
}

void StartDialog::showPlan()
{
    const bool ready = plan_ && plan_->ok();
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ready);
    ui->listPreamble->clear();
    if (!plan_) {
        ui->labelPlan->setText(tr("Planning the start..."));
        ui->approach->setApproach({}, 0);
        return;
    }
    if (!plan_->ok()) {
        ui->labelPlan->setText(tr("No safe start can be made here: %1").arg(plan_->refusal));
        ui->approach->setApproach({}, 0);
        return;
    }
    const QString startLine = plan_->firstLines.value(0);
    if (plan_->preamble.isEmpty()) {
        ui->labelPlan->setText(
            tr("The whole job, from line 1 of %1.").arg(grouped(plan_->fileLines)));
    } else {
        // All four texts go into one arg() call, which substitutes in a single pass, so a "%1"
        // inside the job's own line stays as written.
        ui->labelPlan->setText(
            tr("Line %1 of %2 (%3) starts after this preamble: the tool rises to work Z %4, "
               "crosses to the start, and goes down at the Z rate.")
                .arg(grouped(plan_->startLine), grouped(plan_->fileLines), startLine,
                     QString::number(plan_->safeZ, 'f', 3)));
        ui->listPreamble->addItems(plan_->preamble);
    }
    // The safe height is in work coordinates, so the Z work offset is added for the drawing: work
    // Z 5 with an offset of -20 is passed as -15.
    ui->approach->setApproach(plan_->approach,
                              plan_->safeZ + plan_->state.workOffset()[gcode::AxisZ]);
}
