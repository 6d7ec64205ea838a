#pragma once

#include "common/boardfeatures.h"
#include "common/controlparams.h"
#include "common/machinestatus.h"
#include "common/probing.h"

#include <QWidget>

class QDoubleSpinBox;
class QSettings;
class WorkerRequests;

namespace Ui {
class ProbingPanel;
}

// The probing page: the plate and the feeds, the Z touch-off, an outside corner
// and the centre of a hole; the tool on the tool-length sensor of the options,
// the first and then each new one. It asks the worker for a routine and shows
// how it ended; the routines' lines are the worker's. The probe input is shown as
// the board reports it. Lengths in the units of manual commands, kept in the
// store in millimetres.
class ProbingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ProbingPanel(QWidget *parent = nullptr);
    ~ProbingPanel() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool probe; // the routines and the tool measurements
    };
    void applyControls(const Controls &controls);

    void connectTo(WorkerRequests &requests);
    void readSettings(const QSettings &settings);
    void writeSettings(QSettings &settings) const;
    // The units of manual commands, and whether a tool-length sensor is set.
    void takeOptions(const ControlParams &options);

    // The board's reports.
    void takeFeatures(const BoardFeatures &features);
    void showStatus(const MachineStatus &status);
    void showOutcome(const ProbeOutcome &outcome);
    // The board has gone: the first tool's measurement with it.
    void clearBoard();

    // The request the boxes stand for, for a routine.
    ProbeRequest request(ProbeRequest::Routine routine) const;

private:
    void ask(ProbeRequest::Routine routine);
    void showReference();

    // The length boxes and their store keys and defaults (millimetres).
    struct Length
    {
        QDoubleSpinBox *box;
        const char *key;
        double defaultMm;
    };
    QList<Length> lengths() const;

    Ui::ProbingPanel *ui;
    WorkerRequests *requests_ = nullptr;
    BoardFeatures features_;
    bool inches_ = false;
    bool sensor_ = false;
    bool enabled_ = false;
    // The first tool's touch on the sensor, machine Z in the report units.
    std::optional<double> reference_;
};
