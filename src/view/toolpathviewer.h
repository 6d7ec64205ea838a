#pragma once

#include "view/toolpathscene.h"
#include "view/viewcamera.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class ToolpathDisplay;

// The toolpath view of the window: the 3-D view where an OpenGL context can be
// had, the view from above with a painter where none can (a display without
// OpenGL, the offscreen platform), chosen when it is made. It holds the scene both
// draw: the path, the done part, the picked line, the tool and the travel. Line
// and position reports redraw at most about 30 times a second, and leave the
// window at least half its time when a frame is slow to draw.
class ToolpathViewer : public QWidget
{
    Q_OBJECT

public:
    enum class Renderer { Automatic, OpenGL, Painter };

    explicit ToolpathViewer(QWidget *parent = nullptr, Renderer renderer = Renderer::Automatic);
    ~ToolpathViewer() override;

    // An OpenGL context can be made here.
    static bool openGLAvailable();
    bool usesOpenGL() const { return openGL_; }
    ToolpathDisplay &display() { return *display_; }
    const ToolpathScene &scene() const { return scene_; }
    // Reports wait for the next frame to be drawn.
    bool changesPending() const { return pending_ != 0; }

    // A new job's path and the segments drawn of it; the view fits it.
    void setPath(std::shared_ptr<const Toolpath> path,
                 std::shared_ptr<const std::vector<int>> overview);
    void clear();

public slots:
    // The last file line the machine has finished.
    void setDoneLine(int line);
    // A job starts from this line after an approach (in the job's frame, mm): the
    // lines before it are greyed and the approach drawn. Line 1: the whole job.
    void setStart(int line, const std::vector<QVector3D> &approach);
    // The tool, in the job's frame (mm), or nowhere known.
    void setToolPosition(const QVector3D &position);
    void hideTool();
    // The line picked in the listing: its segments stand out; 0 for none.
    void selectLine(int line);
    // The travel in the job's frame, drawn with what lies beyond it marked.
    void showTravel(const PathBox &travel);
    void hideTravel();
    void setInches(bool inches);
    void setPreset(ViewCamera::Preset preset);
    void fitView();

signals:
    // A segment was clicked: its line.
    void linePicked(int line);

private:
    void changed(int changes);
    void pointPicked(int point);

    ToolpathScene scene_;
    bool openGL_ = false;
    ToolpathDisplay *display_ = nullptr;
    int doneLine_ = 0;
    // Changes held for the next frame.
    int pending_ = 0;
    QTimer frameTimer_;
};
