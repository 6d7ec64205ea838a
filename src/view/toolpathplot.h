#pragma once

#include "view/toolpathscene.h"
#include "view/viewcamera.h"

class QPainter;

// The drawing steps of the toolpath seen from above with a painter, for the view
// that works without OpenGL: the travel, the work origin's axes, the segments a
// scene draws (rapids dashed, what lies beyond the travel marked), the done part,
// the picked line and the tool. The axes go under the path, so a path along X=0 or
// Y=0 stays in sight.
namespace toolpathplot {

// The background, the travel box, the axes and the scene's drawn segments, those
// before a job's start greyed.
void drawPath(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera);
// The drawn segments from overview position from to to, in the done colour (those
// before a job's start left greyed).
void drawDone(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera, int from,
              int to);
// The approach to a job's start, the picked line's segments, every one of them,
// and the tool.
void drawOverlay(QPainter &painter, const ToolpathScene &scene, const ViewCamera &camera);
// Of the scene's drawn segments, how many (from the first) are done.
int doneInOverview(const ToolpathScene &scene);
// Of the scene's drawn segments, how many (from the first) come before a job's start.
int skippedInOverview(const ToolpathScene &scene);

} // namespace toolpathplot
