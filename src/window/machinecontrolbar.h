#pragma once

#include "common/boardfeatures.h"
#include "common/machinestatus.h"

#include <QString>
#include <QWidget>

class WorkerRequests;

namespace Ui {
class MachineControlBar;
}

// The machine at a glance and at hand: the state word in its colour with the
// feed and spindle speed the board reports beside it, hold and resume, a red
// banner with the alarm's reason while the board is in alarm, offering the way out
// (unlock, and homing where the board has it), and the override controls with the
// overrides in force. Hold, resume and the overrides are real-time bytes: they
// reach the board at once, even while a job or a long wait keeps the worker busy.
class MachineControlBar : public QWidget
{
    Q_OBJECT

public:
    explicit MachineControlBar(QWidget *parent = nullptr);
    ~MachineControlBar() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool hold;      // feed hold and resume
        bool overrides; // the override controls, on a board that has them
        bool home;      // homing from the banner, on a board with homing enabled
        bool unlock;    // unlocking from the banner
        bool banner;    // the banner, while the board is in alarm
    };
    void applyControls(const Controls &controls, const BoardFeatures &features);

    // The real-time bytes go to the worker through these requests.
    void connectTo(WorkerRequests &requests);

    // The board's last report was of an alarm.
    bool inAlarm() const { return alarm_; }
    // The last report showed the machine at work: moving, homing or held.
    bool atWork() const { return atWork_; }

    // The board's reports.
    void showMachineState(const QString &state);
    void showAlarm(const QString &reason);
    void showStatusDetails(const MachineStatus &status);
    // The board has gone: what belonged to it goes too.
    void clearBoard();

    // Feed hold and resume, when the controls offer them (the machine keys too).
    void hold();
    void resume();

signals:
    // The board went into an alarm or out of it, or its machine began or ended
    // its work: the controls follow.
    void alarmChanged();
    // The banner's way out of the alarm.
    void unlockAsked();
    void homingAsked();

private:
    void sendRealtime(char byte);

    Ui::MachineControlBar *ui;
    WorkerRequests *requests_ = nullptr;
    QString stateLabelStyle_;
    bool alarm_ = false;
    bool atWork_ = false;
    QString alarmReason_; // the board's alarm line explained, while in alarm
};
