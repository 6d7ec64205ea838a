#pragma once

#include "common/jobresult.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace Ui {
class RestartPanel;
}

// A job to pick up where it stopped: its file, the first line the machine had
// not finished, and whether the machine must be homed or its work zero set again
// before (the position was lost, or the program did not see the job end).
struct ResumeOffer
{
    QString path;
    int line = 0;
    bool needsReference = false;
    // Of a reference: the axes whose work zero has been set again since.
    int axesZeroed = 0;
};

// Beside Start: "Start from line…", which starts the job from a line the operator
// chooses, and, after a job that did not run to its end, "Resume from line K". A
// resume whose machine position was lost waits until the machine is homed or its
// work zero set again, and says so.
class RestartPanel : public QWidget
{
    Q_OBJECT

public:
    // Its part of the window's control row: a job may start now.
    struct Controls
    {
        bool start;
    };

    explicit RestartPanel(QWidget *parent = nullptr);
    ~RestartPanel() override;

    void applyControls(const Controls &controls);

    // A job on this file has ended: an offer to resume it when it stopped before
    // its end with lines left to run; none otherwise.
    void takeJobResult(const QString &path, const JobResult &result);
    // An offer made otherwise: a job the program did not see end (a crash).
    void offer(const ResumeOffer &offer);
    // The machine was homed or its work zero set (on the axes given, X 1, Y 2,
    // Z 4): a resume that waited may go once X, Y and Z all have theirs again.
    static constexpr int allAxes = 7;
    void referenceTaken(int axes = allAxes);
    // The bit of an axis letter in referenceTaken's axes (0 for another).
    static int axisBit(char axis)
    {
        return axis == 'X' ? 1 : axis == 'Y' ? 2 : axis == 'Z' ? 4 : 0;
    }
    void clearOffer();

signals:
    void startFromLineAsked();
    void resumeAsked(ResumeOffer offer);

private:
    void showOffer();

    Ui::RestartPanel *ui;
    std::optional<ResumeOffer> offer_;
    Controls controls_{false};
};
