/*
 * Turns a job's pause into a banner with a text and buttons, hidden until showPause. Resume and
 * Stop take it down and pass the answer on as a signal, while measuring the tool leaves it up.
 */
#include "window/jobpausepanel.h"

#include "ui_jobpausepanel.h"

JobPausePanel::JobPausePanel(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::JobPausePanel)
{
    ui->setupUi(this);
    hide();
    // Either answer is given once: the banner goes with it.
    connect(ui->btnPauseResume, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so that a pause shown by a directly connected slot is not
        // wiped out afterwards.
        clear();
        emit resumeAsked();
    });
    connect(ui->btnPauseStop, &QPushButton::clicked, this, [this] {
        clear();
        emit stopAsked();
    });
    connect(ui->btnMeasureTool, &QPushButton::clicked, this, &JobPausePanel::measureAsked);
    ui->btnMeasureTool->hide();
}

// Takes effect at the next showPause; a banner already up keeps its button as it is.
void JobPausePanel::offerToolMeasurement(bool offer)
{
    measuring_ = offer;
}

JobPausePanel::~JobPausePanel()
{
    delete ui;
}

QString JobPausePanel::describe(const JobPause &pause)
{
    // One call fills in line and error together, so a "%3" within the line is not replaced.
    if (pause.reason == JobPause::Reason::ErrorReply)
        return tr("Held at line %1: the board answered '%2' with %3. Resume goes on with the "
                  "next line; Stop ends the job.")
            .arg(pause.lineNumber)
            .arg(pause.line, pause.error);
    if (pause.tool < 0)
        return tr("Change the tool, then Resume");
    if (pause.toolName.isEmpty())
        return tr("Change to tool T%1, then Resume").arg(pause.tool);
    return tr("Change to tool T%1 (%2), then Resume").arg(pause.tool).arg(pause.toolName);
}

void JobPausePanel::showPause(const JobPause &pause)
{
    ui->labelPause->setText(describe(pause));
    ui->btnMeasureTool->setVisible(measuring_ && pause.reason == JobPause::Reason::ToolChange);
    show();
}

void JobPausePanel::clear()
{
    hide();
    ui->labelPause->clear();
}
