#pragma once

#include "view/toolpathscene.h"
#include "view/viewcamera.h"

#include <QImage>

class QWidget;

// A widget that draws a toolpath scene: the 3-D view, or the view from above where
// no OpenGL can be had. The scene belongs to whoever made the display; it says
// which parts changed, so that a display redraws no more than it must.
class ToolpathDisplay
{
public:
    enum Change {
        PathChanged = 1,
        DoneChanged = 2,
        SelectionChanged = 4,
        ToolChanged = 8,
        TravelChanged = 16,
        UnitsChanged = 32,
        StartChanged = 64,
    };

    virtual ~ToolpathDisplay() = default;
    virtual QWidget *widget() = 0;
    virtual void sceneChanged(int changes) = 0;
    // The views the display offers; the top view is always one.
    virtual bool turns() const = 0;
    virtual void setPreset(ViewCamera::Preset preset) = 0;
    virtual void fitView() = 0;
    virtual const ViewCamera &camera() const = 0;
    // The drawing as it is now, at the widget's size.
    virtual QImage grabImage() = 0;
    // How long the last frame took to draw, in milliseconds.
    virtual double lastFrameMs() const = 0;
};
