#pragma once

#include "view/toolpath.h"

#include <QColor>
#include <QVector3D>

#include <memory>
#include <utility>
#include <vector>

// The colours both toolpath views draw with.
namespace viewcolours {
inline const QColor background(250, 250, 246);
inline const QColor feed(20, 80, 210);
inline const QColor rapid(235, 130, 0);
inline const QColor done(30, 170, 60);
inline const QColor skipped(190, 190, 190);
inline const QColor approach(0, 160, 175);
inline const QColor selected(215, 0, 215);
inline const QColor beyondTravel(230, 0, 0);
inline const QColor travelBox(160, 40, 40);
inline const QColor tool(20, 20, 20);
inline const QColor grid(222, 222, 216);
inline const QColor axisX(220, 120, 120);
inline const QColor axisY(110, 190, 110);
inline const QColor axisZ(120, 140, 225);
} // namespace viewcolours

// What a toolpath view shows: the path with the segments it draws of it, the part
// a job has done (and the part a job started from a later line leaves out, with
// the approach to its start), the line picked in the listing, the tool, and the
// machine's travel when a job leaves it. Everything in the job's frame, millimetres.
struct ToolpathScene
{
    std::shared_ptr<const Toolpath> path;
    // Point indices of the segments drawn at the whole job's size (all of them for
    // a small job; see paththinning).
    std::shared_ptr<const std::vector<int>> overview;
    // Points whose segments are done.
    int donePoints = 0;
    // Points whose segments come before the line a job starts from: greyed, never
    // drawn as done. The approach of that start goes over the path.
    int skippedPoints = 0;
    std::vector<QVector3D> approach;
    // The line picked and its points, [first, end).
    int selectedLine = 0;
    std::pair<int, int> selectedPoints{0, 0};
    bool toolShown = false;
    QVector3D tool;
    // The travel, drawn with what lies beyond it marked, when a job leaves it.
    bool travelShown = false;
    PathBox travel;
    // The grid's unit.
    bool inches = false;

    bool hasPath() const { return path && path->pointCount() > 0 && !path->extents.empty; }
    // The box a fitted view shows (and the 3-D view's depth holds): the path, the
    // work origin, the approach, and the travel when shown.
    PathBox fitBox() const;
};
