/*
 * Works out the box a view is fitted to, growing it part by part.
 */
#include "view/toolpathscene.h"

PathBox ToolpathScene::fitBox() const
{
    PathBox box;
    if (hasPath())
        box.take(path->extents);
    // Keeps the box from staying empty when there is nothing else to take.
    box.take(0, 0, 0);
    for (const QVector3D &p : approach)
        box.take(p.x(), p.y(), p.z());
    if (travelShown)
        box.take(travel);
    return box;
}
