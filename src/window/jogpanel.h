#pragma once

#include "common/controlparams.h"
#include "common/coord3d.h"

#include <QString>
#include <QWidget>

#include <array>

class WorkerRequests;

namespace Ui {
class JogPanel;
}

// The jog page of the window: step moves of one axis by the chosen step, the Z
// slider, the jog that runs while a key or a jog button is held, and the jog
// rates, which are the options' own. The slider is dragged and let go: it shows the distance while
// dragged, sends it at the release only, and reaches one chosen step at its ends. It predicts the Z
// it will reach and keeps that prediction in step with the machine by numbering each Z move it
// sends. Jogs queue behind a running command on the worker, in order. With "continuous" chosen a
// press starts a jog and its release stops it: a 1.1 board takes one long "$J=" jog that the
// release cancels; older boards take short steps, each once the worker is idle again, until the
// release. One jog is held at a time; its source is the key or the button that holds it.
class JogPanel : public QWidget
{
    Q_OBJECT

public:
    explicit JogPanel(QWidget *parent = nullptr);
    ~JogPanel() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool jog; // the whole page: step buttons, Z slider, step size, rates
    };
    void applyControls(const Controls &controls);

    // The jogs go to the worker through these requests.
    void connectTo(WorkerRequests &requests);
    // The options that steer the jogs: the units and rates of manual commands,
    // whether there is a C axis, and which axes jog inverted (X, Y, Z, C).
    void takeOptions(const ControlParams &options, const std::array<bool, 4> &inverted);
    // Whether the board cancels a jog at the release ("$J=" jogs, 1.1).
    void takeJogCancel(bool cancellable);
    // The latest work position, for the slider's start, and the units the board
    // reports it in.
    void takeWorkPosition(const Coord3D &work) { work_ = work; }
    void takeReportUnits(bool mm) { reportsMm_ = mm; }

    // A jog key (direction +1 or -1) pressed: a held jog or a step of the chosen
    // size. The key is the source of a held jog.
    void pressJogKey(char axis, int direction, int key);
    // The release of a held jog's source ends it; any other release does nothing.
    void endHeldJog(int source);
    // The source holding a jog now; 0 while none is held.
    int heldJogSource() const { return heldJog_.source; }
    // The board has gone: a held jog is over without a release to send.
    void forgetHeldJog() { heldJog_ = HeldJog(); }

signals:
    // For the traffic list: what the operator asked for.
    void notice(QString text);
    // The operator chose the jog rates here (the units of manual commands).
    void jogRatesChosen(double xy, double z);

private:
    bool continuousJogChosen() const;
    bool axisInverted(char axis) const;
    double heldStepLength(char axis) const;
    void stepAxis(char axis, int direction);
    void startHeldJog(char axis, int direction, int source);
    void sendHeldStep(int serial);

    double chosenStep() const; // in the manual-command units
    // A distance in the manual-command units with its unit ("+2.500 mm").
    QString distanceText(double distance, bool sign) const;
    // The slider's tooltip names its bound, the step chosen.
    void describeZSlider();
    // The Z move a slider position stands for: at the ends one chosen step.
    double zSliderOffset(int pos) const;
    void zSliderPressed();
    void zSliderMoved(int pos);
    void zSliderReleased();

    Ui::JogPanel *ui;
    WorkerRequests *requests_ = nullptr;
    ControlParams options_;
    std::array<bool, 4> inverted_{};
    bool jogCancel_ = false;
    Coord3D work_;
    bool reportsMm_ = true;

    // Z moves sent, numbered; the slider held, and the Z it started from.
    int sliderZCount_ = 0;
    bool zSliderHeld_ = false;
    double zSliderBase_ = 0.0;

    // The jog held now: its source (0: none), and a number of its own so that a
    // step answered after a release does not start the next press's steps.
    struct HeldJog
    {
        int source = 0;
        int serial = 0;
        char axis = 0;
        int direction = 0;
        bool cancellable = false; // a "$J=" jog that the release cancels (1.1)
    };
    HeldJog heldJog_;
    int heldJogSerial_ = 0;
};
