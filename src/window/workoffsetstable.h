#pragma once

#include "common/workoffsets.h"

#include <QWidget>

#include <optional>

class WorkerRequests;

namespace Ui {
class WorkOffsetsTable;
}

// The board's offsets as "$#" lists them: the six work coordinate systems, the
// stored positions of G28 and G30, the G92 offset, the tool length offset and the
// last probe, in machine coordinates and the board's report units, the active
// system marked. An axis of G54 to G59 is edited in its cell (G10 L2), made zero
// where the tool is (G10 L20) or its offset cleared; a system is made the active
// one. What it shows is what the board listed last: the worker reads the offsets
// again after every change.
class WorkOffsetsTable : public QWidget
{
    Q_OBJECT

public:
    explicit WorkOffsetsTable(QWidget *parent = nullptr);
    ~WorkOffsetsTable() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool edit; // the cells of G54 to G59 and the buttons
    };
    void applyControls(const Controls &controls);

    void connectTo(WorkerRequests &requests);
    // The fourth axis's column is there with the four-axis option.
    void showFourthAxis(bool show);

    // The board's reports.
    void showOffsets(const WorkOffsets &offsets);
    void showActiveSystem(int system);
    void takeReportUnits(bool mm);
    // The board has gone: nothing is known of its offsets.
    void clearBoard();

    // The rows, top to bottom.
    enum Row { G54, G55, G56, G57, G58, G59, G28, G30, G92, ToolLength, Probe, RowCount };

signals:
    // An axis of a work system was asked to be zero where the tool is.
    void zeroedAtTheTool(char axis);

private:
    void fill();
    void cellEdited(int row, int column);
    // The selected cell's system (G54 to G59) and axis, when one is selected.
    bool selectedSystemAxis(int &system, char &axis) const;
    void updateButtons();

    Ui::WorkOffsetsTable *ui;
    WorkerRequests *requests_ = nullptr;
    std::optional<WorkOffsets> offsets_;
    std::optional<int> active_;
    bool mm_ = true;
    bool edit_ = false;
    bool filling_ = false;
};
