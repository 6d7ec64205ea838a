#pragma once

#include "common/gcodestate.h"

#include <QList>
#include <QWidget>

// The way a start from a line brings the tool to the start, drawn from the side:
// across, the distance travelled over X and Y; up, Z. The safe height is a dashed
// line, every move a segment, the start a dot, so the operator sees that the tool
// rises first, crosses high and goes down only over the start.
class ApproachView : public QWidget
{
    Q_OBJECT

public:
    explicit ApproachView(QWidget *parent = nullptr);

    // The approach's points in the job's frame and the safe height in the same
    // frame; an empty list draws nothing.
    void setApproach(const QList<gcode::Point> &points, double safeZ);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<gcode::Point> points_;
    double safeZ_ = 0;
};
