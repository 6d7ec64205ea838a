#include "view/toolpathscene.h"

PathBox ToolpathScene::fitBox() const
{
    PathBox box;
    if (hasPath())
        box.take(path->extents);
    box.take(0, 0, 0);
    if (travelShown)
        box.take(travel);
    return box;
}
