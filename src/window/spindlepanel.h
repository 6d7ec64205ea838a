#pragma once

#include "common/boardfeatures.h"
#include "common/machinestatus.h"

#include <QString>
#include <QWidget>

#include <optional>

class QSettings;
class WorkerRequests;

namespace Ui {
class SpindlePanel;
}

// The spindle and the coolant by hand: a speed, clockwise, counter-clockwise or
// stopped; flood and mist on or off (mist where the board has it), and laser mode
// shown where the board is in it. What it shows is the board's: the accessories of
// its reports (1.1) where they come, else its parser state, read after each
// request; a button pressed shows the board's state again until the board says
// otherwise.
class SpindlePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SpindlePanel(QWidget *parent = nullptr);
    ~SpindlePanel() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool spindle; // the speed, the spindle and coolant buttons
    };
    void applyControls(const Controls &controls);

    // The requests go to the worker through these.
    void connectTo(WorkerRequests &requests);
    // The speed offered (the options' spindle speed, kept in the store).
    void readSpeed(const QSettings &settings);
    void writeSpeed(QSettings &settings) const;

    // The board's reports.
    void takeFeatures(const BoardFeatures &features);
    void showStatus(const MachineStatus &status);
    void showParserState(const SpindleState &state);
    // The board has gone.
    void clearBoard();

private:
    void setCoolant(bool flood, bool mist);
    // The board's state: what its reports say runs, else its parser state.
    SpindleState shownState() const;
    // The buttons and labels as the board's state says.
    void showState();

    Ui::SpindlePanel *ui;
    WorkerRequests *requests_ = nullptr;
    BoardFeatures features_;
    SpindleState parser_; // the parser state last read
    // What the reports say running now (1.1 "A:", "FS:"); unset where they say nothing.
    std::optional<QString> running_;
    std::optional<double> speed_;
};
