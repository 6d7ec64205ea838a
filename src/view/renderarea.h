#pragma once

#include "common/positem.h"

#include <QList>
#include <QWidget>

// The toolpath view on the window's visualizer tab: the opened file's path fitted
// to the widget, the part already sent in green and the tool as a red dot.
class RenderArea : public QWidget
{
    Q_OBJECT

public:
    explicit RenderArea(QWidget *parent = nullptr);

public slots:
    void setItems(QList<PosItem> items);
    void setLivePoint(double x, double y, bool isMM);
    void setVisCurrLine(int currLine);
};
