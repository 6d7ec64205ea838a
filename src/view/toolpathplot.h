#pragma once

#include "common/positem.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QPointF;

// Background of the plot and of its number labels.
inline const QColor labelBackground(244, 237, 187);

// The drawing model of the toolpath view: the toolpath records (shared with
// whoever handed them over, never copied into another form), their exact extents,
// the fit to the widget and the drawing steps. Arcs are worked out again whenever
// they are drawn, which costs less than keeping them.
class ToolpathPlot
{
public:
    // The mapping from model units to pixels that one fit found.
    struct Mapping
    {
        double scale = 1.0;
        double offsetX = 50.0;
        double offsetY = 50.0;
        int width = -1;
        int height = -1;

        bool operator==(const Mapping &other) const;
        bool operator!=(const Mapping &other) const { return !(*this == other); }
    };

    ToolpathPlot();

    // Takes the records and finds their extents; the first record is the origin,
    // and its unit is the drawing's, which the live point is converted into. An
    // empty list keeps unit and extents.
    void setRecords(const QList<PosItem> &list);
    const QList<PosItem> &records() const { return items; }
    // How many records, from the first, are done while line n is being sent:
    // those before the first record of a later line.
    int doneCount(int n) const;
    // Takes the live position, converted into the drawing's unit.
    void setLive(const PosItem &point);
    // Finds the mapping that puts the toolpath and the live point, centred, on
    // 85 % of a widget of that size.
    void fit(int w, int h);
    // There is something to draw and the last fit gave a usable mapping (all at
    // the origin leaves the scale infinite).
    bool canDraw() const;

    // Draws the moves of records from to to - 1 (each record's move runs from the
    // record before it). Every segment is drawn on its own, so a range drawn in
    // parts gives the same pixels as the range drawn whole.
    void drawMoves(QPainter &painter, int from, int to) const;
    void drawAxes(QPainter &painter) const;
    // The extent marks on the axes and their labels, in the painter's pen.
    void drawExtents(QPainter &painter) const;
    void drawLivePoint(QPainter &painter) const;

    const Mapping &mapping() const { return map; }
    // The box of all moves and the origin: x, y the smallest corner, i, j the largest.
    const PosItem &extents() const { return box; }
    const PosItem &livePoint() const { return live; }
    bool isMM() const { return mm; }
    double toScreenX(double x) const { return x * map.scale + map.offsetX; }
    double toScreenY(double y) const { return map.height - (y * map.scale + map.offsetY); }

private:
    void syncLiveUnits();
    QPointF toScreen(double x, double y) const;
    void drawLabel(QPainter &painter, const QString &text, double x, double y, int pad) const;

    QList<PosItem> items;
    Mapping map;
    PosItem box;
    bool mm = true;
    PosItem live;
    QFont font;
    // Records come in file order, so their line numbers usually never fall; a
    // lookup by line can then search instead of walking.
    bool linesAscending = true;
};
