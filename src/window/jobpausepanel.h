#pragma once

#include "common/jobpause.h"

#include <QFrame>
#include <QString>

namespace Ui {
class JobPausePanel;
}

// The banner of a job that waits for the operator: which tool to put in (and the
// measurement of the new one, where a sensor is set), or the line the board
// answered with an error, and Resume and Stop. It shows while the
// worker reports the job paused and hides when the job goes on or ends; it holds
// no dialog, so nothing waits on it.
class JobPausePanel : public QFrame
{
    Q_OBJECT

public:
    explicit JobPausePanel(QWidget *parent = nullptr);
    ~JobPausePanel() override;

    // What the banner says for a pause.
    static QString describe(const JobPause &pause);

    // Whether a tool change offers to measure the new tool (a sensor is set and the
    // board probes).
    void offerToolMeasurement(bool offer);

public slots:
    void showPause(const JobPause &pause);
    // The job goes on or has ended: the banner goes.
    void clear();

signals:
    void resumeAsked();
    void stopAsked();
    // The new tool is to be measured; the job waits on.
    void measureAsked();

private:
    Ui::JobPausePanel *ui;
    bool measuring_ = false;
};
