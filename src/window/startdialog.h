#pragma once

#include "link/restartplan.h"

#include <QDialog>
#include <QTimer>

#include <optional>

namespace Ui {
class StartDialog;
}

// The start of a job from one of its lines, shown before anything goes out: the
// line and the tool in the spindle to choose, the preamble the worker built for
// them and its approach drawn from the side, or why no safe start can be made.
// Start is offered only for a plan that answers the choice shown.
class StartDialog : public QDialog
{
    Q_OBJECT

public:
    // A resume starts from the first line the interrupted job had not finished.
    StartDialog(int line, bool resume, QWidget *parent = nullptr);
    ~StartDialog() override;

    // What the choice asks the worker for.
    RestartRequest request() const;
    // The plan for the choice shown; none while it is being made.
    const std::optional<RestartPlan> &plan() const { return plan_; }

    // Asks for the plan of the choice shown (planWanted), at once.
    void askPlan();
    // The worker's answer to the last planWanted; earlier ones are passed over.
    void takePlan(const RestartPlan &plan);

signals:
    void planWanted(RestartRequest request);

private:
    void showPlan();

    Ui::StartDialog *ui;
    bool resume_;
    std::optional<RestartPlan> plan_;
    int outstanding_ = 0; // plans asked for and not answered yet
    QTimer replan_;       // a choice being typed is planned once it rests
};
