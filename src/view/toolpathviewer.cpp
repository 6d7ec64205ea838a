/*
 * Keeps one scene and tells the view that draws it what has changed, by flags alone, so the scene
 * has to hold its new values before a flag goes out. Frequent reports (done line, start, tool)
 * gather in pending_ and go out together when a single-shot timer fires. A new path, the
 * selection, the travel and the units go to the view at once. A click in the view comes back as a
 * point, becomes a line, and is announced by a signal.
 */
#include "view/toolpathviewer.h"

#include "view/renderarea.h"
#include "view/toolpathglview.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Shortest time between two redraws for line and position reports: about 30
// frames a second.
constexpr int frameIntervalMs = 33;
// The longest time between two redraws, however slow a frame is to draw.
constexpr int slowestFrameIntervalMs = 500;
} // namespace

bool ToolpathViewer::openGLAvailable()
{
    // Made once, on the first call, and kept for the life of the program: creating a context is
    // too costly to repeat for each view.
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        // The surface takes the format the context really got, since a context can only be made
        // current on a compatible surface.
        surface.setFormat(context.format());
        surface.create();
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current)
            context.doneCurrent();
        return current;
    }();
    return available;
}

ToolpathViewer::ToolpathViewer(QWidget *parent, Renderer renderer)
    : QWidget(parent)
{
    // The probe runs for Automatic alone; a renderer asked for by name is taken as it is.
    openGL_ =
        renderer == Renderer::OpenGL || (renderer == Renderer::Automatic && openGLAvailable());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (openGL_) {
        auto *view = new ToolpathGLView(scene_, this);
        connect(view, &ToolpathGLView::segmentPicked, this, &ToolpathViewer::pointPicked);
        display_ = view;
    } else {
        auto *view = new RenderArea(scene_, this);
        connect(view, &RenderArea::segmentPicked, this, &ToolpathViewer::pointPicked);
        display_ = view;
    }
    layout->addWidget(display_->widget());

    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        const int changes = pending_;
        // Cleared before the view is told, so a change reported during that call waits for the
        // next frame instead of being wiped.
        pending_ = 0;
        display_->sceneChanged(changes);
    });
}

ToolpathViewer::~ToolpathViewer() = default;

// The done, skipped and selected parts count points of the old path, so they are reset with it.
// The tool, the travel and the units do not depend on the job and stay.
void ToolpathViewer::setPath(std::shared_ptr<const Toolpath> path,
                             std::shared_ptr<const std::vector<int>> overview)
{
    scene_.path = std::move(path);
    scene_.overview = std::move(overview);
    doneLine_ = 0;
    scene_.donePoints = 0;
    scene_.skippedPoints = 0;
    scene_.approach.clear();
    scene_.selectedLine = 0;
    scene_.selectedPoints = {0, 0};
    display_->sceneChanged(ToolpathDisplay::PathChanged | ToolpathDisplay::SelectionChanged);
    display_->fitView();
}

void ToolpathViewer::clear()
{
    setPath(nullptr, nullptr);
}

void ToolpathViewer::changed(int changes)
{
    pending_ |= changes;
    // A running timer is not restarted: a steady stream of reports would otherwise put the redraw
    // off for ever. With a last frame of 10 ms the wait is 33 ms, with 100 ms it is 200 ms, with
    // 400 ms it is held at 500 ms.
    if (frameTimer_.isActive())
        return;
    // A frame that takes long (a big job on a software renderer) leaves the
    // window as much time again between two frames.
    frameTimer_.start(
        std::clamp(int(2 * display_->lastFrameMs()), frameIntervalMs, slowestFrameIntervalMs));
}

void ToolpathViewer::setDoneLine(int line)
{
    doneLine_ = line;
    // Many lines draw nothing, so a new line often leaves the point count as it was and needs no
    // redraw.
    const int done = scene_.path ? scene_.path->pointsDoneBy(line) : 0;
    if (done == scene_.donePoints)
        return;
    scene_.donePoints = done;
    changed(ToolpathDisplay::DoneChanged);
}

void ToolpathViewer::setStart(int line, const std::vector<QVector3D> &approach)
{
    const int skipped = scene_.path && line > 1 ? scene_.path->pointsDoneBy(line - 1) : 0;
    const std::vector<QVector3D> drawn = line > 1 ? approach : std::vector<QVector3D>();
    if (skipped == scene_.skippedPoints && drawn == scene_.approach)
        return;
    scene_.skippedPoints = skipped;
    scene_.approach = drawn;
    changed(ToolpathDisplay::StartChanged);
}

void ToolpathViewer::setToolPosition(const QVector3D &position)
{
    if (scene_.toolShown && scene_.tool == position)
        return;
    scene_.toolShown = true;
    scene_.tool = position;
    changed(ToolpathDisplay::ToolChanged);
}

void ToolpathViewer::hideTool()
{
    if (!scene_.toolShown)
        return;
    scene_.toolShown = false;
    changed(ToolpathDisplay::ToolChanged);
}

void ToolpathViewer::selectLine(int line)
{
    scene_.selectedLine = line;
    scene_.selectedPoints = scene_.path ? scene_.path->pointsOfLine(line) : std::pair{0, 0};
    display_->sceneChanged(ToolpathDisplay::SelectionChanged);
}

void ToolpathViewer::showTravel(const PathBox &travel)
{
    const PathBox &was = scene_.travel;
    if (scene_.travelShown && std::equal(was.min, was.min + 3, travel.min) &&
        std::equal(was.max, was.max + 3, travel.max))
        return;
    scene_.travelShown = true;
    scene_.travel = travel;
    display_->sceneChanged(ToolpathDisplay::TravelChanged);
    // The view takes the travel in, to show where the job goes beyond it.
    display_->fitView();
}

void ToolpathViewer::hideTravel()
{
    if (!scene_.travelShown)
        return;
    scene_.travelShown = false;
    display_->sceneChanged(ToolpathDisplay::TravelChanged);
    display_->fitView();
}

void ToolpathViewer::setInches(bool inches)
{
    if (scene_.inches == inches)
        return;
    scene_.inches = inches;
    display_->sceneChanged(ToolpathDisplay::UnitsChanged);
}

void ToolpathViewer::setPreset(ViewCamera::Preset preset)
{
    display_->setPreset(preset);
}

void ToolpathViewer::fitView()
{
    display_->fitView();
}

void ToolpathViewer::pointPicked(int point)
{
    if (!scene_.path)
        return;
    const int line = scene_.path->lineOfPoint(point);
    // The selection is set before the signal goes out, so a listener sees it in the scene.
    // selectLine itself emits nothing, so a listener may call it without starting a loop.
    selectLine(line);
    emit linePicked(line);
}
