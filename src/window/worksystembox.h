#pragma once

#include "common/workoffsets.h"

#include <QWidget>

class WorkerRequests;

namespace Ui {
class WorkSystemBox;
}

// The active work coordinate system (G54 to G59), as the board's parser state
// names it, and the operator's choice of another; below it, while one is in force,
// the G92 offset with a way to clear it, since a reset would take it away and move
// the work zero with it. The zeroing buttons write into the system shown here.
class WorkSystemBox : public QWidget
{
    Q_OBJECT

public:
    explicit WorkSystemBox(QWidget *parent = nullptr);
    ~WorkSystemBox() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool choose; // the choice of system and the clearing of G92
    };
    void applyControls(const Controls &controls);

    // The choice and the clearing go to the worker through these requests.
    void connectTo(WorkerRequests &requests);

    // The board's reports.
    void showWorkSystem(int system);
    void showOffsets(const WorkOffsets &offsets);
    // The board has gone: nothing is known of its systems.
    void clearBoard();

private:
    void chooseSystem(int system);

    Ui::WorkSystemBox *ui;
    WorkerRequests *requests_ = nullptr;
    bool choose_ = false; // as the control state says
    bool known_ = false;  // the board has named its active system
};
