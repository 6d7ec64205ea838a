#pragma once

#include "common/positem.h"
#include "view/renderitemlist.h"

#include <QList>
#include <QPen>
#include <QWidget>

// The toolpath view on the window's visualizer tab: the opened file's path fitted
// to the widget, the part already sent in green and the tool as a red dot.
class RenderArea : public QWidget
{
    Q_OBJECT

public:
    explicit RenderArea(QWidget *parent = nullptr);

public slots:
    // A new toolpath; shows no sent part until the next line report.
    void setItems(QList<PosItem> items);
    // The tool's work position, in millimetres or inches as isMM says.
    void setLivePoint(double x, double y, bool isMM);
    // The file line being sent; repaints only when that line drew something.
    void setVisCurrLine(int currLine);

protected:
    void paintEvent(QPaintEvent *event) override;

    QList<PosItem> posItems;
    RenderItemList itemList;
    QPen pathPen;
    QPen axesPen;
    QPen donePen;
    QPen livePen;
    QPen extentsPen;
    PosItem livePoint;
};
