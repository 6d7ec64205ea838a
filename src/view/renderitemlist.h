#pragma once

#include "common/positem.h"
#include "view/itemtobase.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QPainter;

// Background of the plot and of its number labels.
inline const QColor labelBackground(244, 237, 187);

// The drawing model of the toolpath view: the render items made from the
// toolpath records, their extents, the fit to the widget and the drawing steps.
class RenderItemList
{
public:
    RenderItemList();
    virtual ~RenderItemList();
    RenderItemList(const RenderItemList &) = delete;
    RenderItemList &operator=(const RenderItemList &) = delete;

    // Rebuilds the items and the extents; the first record is the origin.
    void build(const QList<PosItem> &list);
    // Stores the line being sent; true when some item was made from it.
    bool setCurrLine(int n);
    // Takes the live position, converted into the drawing's unit.
    void setLive(const PosItem &point);
    void syncLiveUnits();
    // Finds the mapping that puts the toolpath and the live point, centred, on
    // 85 % of a widget of that size.
    void fit(int w, int h);
    // There is something to draw and the last fit gave a usable mapping (all
    // at the origin leaves the scale infinite).
    bool canDraw() const;

    void drawItems(QPainter &painter, bool doneOnly);
    void drawAxes(QPainter &painter);
    void drawExtents(QPainter &painter);
    void drawLabel(QPainter &painter, const QString &text, double x, double y, int pad);
    void drawLivePoint(QPainter &painter);

protected:
    void clearItems();
    void pushMapping(ItemToBase &item) const;

    QList<ItemToBase *> items;
    double scale = 1.0;
    double offsetX = 50.0;
    double offsetY = 50.0;
    PosItem extents;
    int width = -1;
    int height = -1;
    bool isMM = true;
    int currLine = 0;
    PosItem livePoint;
    QFont font;
    // Items come in file order, so their line numbers usually never fall; a
    // lookup by line can then search instead of walking.
    bool linesAscending = true;
    // Path elements one full drawing needs, to size the path once.
    qsizetype pathElements = 0;
};
