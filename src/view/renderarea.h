#pragma once

#include "common/positem.h"
#include "view/toolpathplot.h"

#include <QImage>
#include <QList>
#include <QPen>
#include <QTimer>
#include <QWidget>

// The toolpath view on the window's visualizer tab: the opened file's path fitted
// to the widget, the part already sent in green and the tool as a red dot.
//
// The path, axes and labels are drawn once into an image at the widget's size;
// a second image holds that drawing with the sent part over it, extended as the
// job moves on. A paint during a job then only copies that image, draws the
// lines sent since the last paint and puts the dot on top. Line and position
// reports repaint at most about 30 times a second, always with the latest values.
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
    // The file line being sent; repaints only when the sent part changes.
    void setVisCurrLine(int currLine);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRepaint();
    void drawPathLayer(qreal ratio);

    ToolpathPlot plot;
    QPen pathPen;
    QPen axesPen;
    QPen donePen;
    QPen livePen;
    QPen extentsPen;
    PosItem livePoint;
    // Records done at the last line report: plot.doneCount() of that line.
    int doneRecords = 0;
    // Gathers the reports that arrive within one frame into one repaint.
    QTimer repaintTimer;

    // Background, path, axes, extents and labels as the last fit placed them.
    QImage pathLayer;
    // pathLayer with the moves of the first doneInLayer records drawn over it.
    QImage jobLayer;
    int doneInLayer = 0;
    ToolpathPlot::Mapping layerMapping;
    qreal layerRatio = 0;
    // A new toolpath or palette since the layers were drawn.
    bool layersStale = true;
};
