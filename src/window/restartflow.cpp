// The main window's start of a job from a line, the resume it offers after a job
// that stopped before its end, and the one it offers at its start for a job the
// last run left running.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/jobrecord.h"
#include "common/jobresult.h"
#include "link/gcode.h"
#include "link/workerrequests.h"
#include "window/questionasker.h"
#include "window/startdialog.h"

#include <QFileInfo>
#include <QLocale>

namespace {

QString grouped(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

void MainWindow::startFromLine(int line, bool resume)
{
    const QString path = ui->filePath->text();
    if (controlState() != ControlState::Connected || path.isEmpty() || startDialog_)
        return;
    StartDialog dialog(line, resume, this);
    startDialog_ = &dialog;
    // The worker plans each choice on the board as it is; its answer goes to the
    // dialog while it is open.
    const QMetaObject::Connection answers =
        connect(worker_, &GCode::startPlanned, &dialog, &StartDialog::takePlan);
    connect(&dialog, &StartDialog::planWanted, this, [this, path](const RestartRequest &r) {
        requests_->send(&WorkerRequests::planStart, path, r);
    });
    dialog.askPlan();
    const int answer = questions_->runDialog(dialog);
    disconnect(answers);
    startDialog_ = nullptr;
    // The board may have gone or gone into alarm while the dialog was open. The
    // dialog's own planning may still be finishing on the worker: the job queues
    // behind it, and the worker plans again at its start, refusing a preamble
    // other than the one shown.
    const ControlState state = controlState();
    if (answer != QDialog::Accepted || !dialog.plan() || !dialog.plan()->ok() ||
        (state != ControlState::Connected && state != ControlState::CommandRunning))
        return;

    ui->tabAxisVisualizer->setCurrentIndex(1);
    resetProgress();
    ui->restartPanel->clearOffer();
    ui->jobTime->expectCheck(false);
    ui->tabVisualizer->jobStarted(false, dialog.plan()->startLine, dialog.plan()->approach);
    jobPath_ = path;
    requests_->sendJob(&WorkerRequests::sendFileFrom, path, dialog.request(),
                       dialog.plan()->preamble);
}

void MainWindow::takeJobEnd(const JobResult &result)
{
    ui->restartPanel->takeJobResult(jobPath_, result);
}

void MainWindow::offerInterruptedJob()
{
    const QString at = JobRecord::defaultPath();
    std::optional<JobRecord> record = JobRecord::load(at);
    if (!record || record->state != JobRecord::State::Running)
        return;
    // Asked once: whatever the answer, the record no longer stands for a job cut short.
    record->state = JobRecord::State::Ended;
    record->save(at);

    const QString name = QFileInfo(record->path).fileName();
    const int line = std::min(record->resumeLine(), std::max(1, record->fileLines));
    Question question;
    const JobRecord::FileCheck check = record->checkFile();
    if (check != JobRecord::FileCheck::Same) {
        question.icon = QMessageBox::Warning;
        question.text =
            tr("Job '%1' was interrupted at line %2 of %3, but it cannot be resumed: "
               "%4")
                .arg(name, grouped(line), grouped(record->fileLines),
                     check == JobRecord::FileCheck::Missing ? tr("its file is no longer there.")
                                                            : tr("its file has changed since."));
        questions_->ask(this, question);
        return;
    }
    question.icon = QMessageBox::Question;
    question.text = tr("Job '%1' was interrupted at line %2 of %3 \u2014 resume?")
                        .arg(name, grouped(line), grouped(record->fileLines));
    question.detail = tr("The machine's position was lost with the program: home the machine or "
                         "set its work zero again, then choose Resume from line %1.")
                          .arg(grouped(line));
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    question.escapeButton = QMessageBox::No;
    if (questions_->ask(this, question) != QMessageBox::Yes)
        return;
    ui->filePath->setText(record->path);
    loadToolpath(record->path);
    ui->restartPanel->offer({record->path, line, true});
}
