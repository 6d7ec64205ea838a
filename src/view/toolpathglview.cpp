/*
 * Draws the scene's path from two GPU buffers of segments: one for the whole job, and one thinned
 * for what the view shows. Scene changes and camera moves set flags, drop the detail in use and
 * ask for a repaint; the uploads wait for paintGL, where the GL context is current. A camera move
 * also restarts a rest timer, and when it runs out a thread may be started to thin the path again.
 * The result comes back to the view's own thread, which alone touches the view's members and the
 * GL buffers.
 */
#include "view/toolpathglview.h"

#include "view/pathpicking.h"
#include "view/paththinning.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

// A press and release this close (pixels) are a click, not a drag.
constexpr int clickSlack = 4;
// How far from a segment a click still picks it, in pixels.
constexpr double pickRadius = 6;
// Degrees the view turns for a pixel of drag.
constexpr double degreesPerPixel = 0.4;
// Scale for a notch of the wheel.
constexpr double zoomPerNotch = 1.2;
// The view at rest this long (ms) asks for detail.
constexpr int restMs = 150;
// The overview's cells may be this many pixels wide before detail is asked for
// (fitted in a view 1000 pixels wide, a big job's are under three), and detail
// is thinned with cells this wide.
constexpr double coarsestCellPixels = 3.0;
constexpr double detailCellPixels = 1.2;
// Reached where the longest side of the visible region spans about 4915 pixels, 4096 cells of 1.2.
constexpr int mostDetailCells = 4096;
// Length of the axes from the work origin and half the size of the tool's
// cross, in pixels; the grid's lines at least this far apart.
constexpr double axisPixels = 60;
constexpr double toolPixels = 8;
constexpr double gridPixels = 24;
// Past this many lines addGrid widens the step instead of drawing them all.
constexpr int mostGridLines = 400;
// On and off lengths of a rapid's dashes, in pixels.
constexpr double dashPixels = 10;

// x, y, z, distance along the segment, kind.
constexpr int floatsPerVertex = 5;

// upload writes kind as 1 for a rapid and 2 for the rest, so 1.5 tells them apart. The distance is
// interpolated between the two ends, which gives a fragment its own place along the segment for
// the dashes.
const char *const pathVertex = R"(
attribute vec3 position;
attribute float along;
attribute float kind;
uniform mat4 clip;
varying vec3 place;
varying float distance;
varying float rapid;
void main()
{
    gl_Position = clip * vec4(position, 1.0);
    place = position;
    distance = along;
    rapid = kind < 1.5 ? 1.0 : 0.0;
}
)";

// The order of the tests sets which colour wins: beyond the travel over done, done over rapid or
// feed. The travel is tested for each fragment, so a segment that crosses its edge changes colour
// at the crossing and not at its ends.
const char *const pathFragment = R"(
uniform vec4 feedColour;
uniform vec4 rapidColour;
uniform vec4 beyondColour;
uniform float done;
uniform vec4 doneColour;
uniform float dashMm;
uniform float travelShown;
uniform vec3 travelMin;
uniform vec3 travelMax;
varying vec3 place;
varying float distance;
varying float rapid;
void main()
{
    if (rapid > 0.5 && mod(distance, 2.0 * dashMm) > dashMm)
        discard;
    vec4 colour = done > 0.5 ? doneColour : (rapid > 0.5 ? rapidColour : feedColour);
    if (travelShown > 0.5 &&
        (any(lessThan(place, travelMin)) || any(greaterThan(place, travelMax))))
        colour = beyondColour;
    gl_FragColor = colour;
}
)";

const char *const lineVertex = R"(
attribute vec3 position;
uniform mat4 clip;
void main()
{
    gl_Position = clip * vec4(position, 1.0);
}
)";

const char *const lineFragment = R"(
uniform vec4 colour;
void main()
{
    gl_FragColor = colour;
}
)";

// Puts the header for the current context before a body that both kinds of GL can compile. It has
// to be called with that context current; with none it falls back to the desktop header. GLSL ES
// gives floats no default precision in fragment shaders, so they would not compile there without
// the extra line.
QByteArray shaderSource(const char *body, bool fragment)
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    const bool es = context && context->isOpenGLES();
    QByteArray source = es ? "#version 100\n" : "#version 120\n";
    if (es && fragment)
        source += "precision mediump float;\n";
    return source + body;
}

void addLine(std::vector<float> &xyz, const QVector3D &a, const QVector3D &b)
{
    xyz.insert(xyz.end(), {a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
}

} // namespace

// One working-out of detail: the view it is for and what it found.
struct ToolpathGLView::DetailRun
{
    // Shared, so that the path outlives the thread's reading even when the scene moves on to
    // another job.
    std::shared_ptr<const Toolpath> path;
    PathBox region;
    int cells = 0;
    ViewCamera camera;
    // Set on the view's thread while the worker reads it, hence atomic.
    std::atomic<bool> cancelled{false};
    // Written by the worker before it finishes and read after that; stays null when memory ran
    // out.
    std::shared_ptr<const std::vector<int>> ends;
};

ToolpathGLView::ToolpathGLView(const ToolpathScene &scene, QWidget *parent)
    : QOpenGLWidget(parent)
    , scene_(scene)
{
    camera_.setPreset(ViewCamera::Preset::Isometric);
    restTimer_.setSingleShot(true);
    restTimer_.setInterval(restMs);
    connect(&restTimer_, &QTimer::timeout, this, &ToolpathGLView::startDetail);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (frameTimer_.isValid())
            frameMs_ = frameTimer_.nsecsElapsed() / 1e6;
    });
}

ToolpathGLView::~ToolpathGLView()
{
    // Only the current run needs the flag here: earlier ones were cancelled when the camera or the
    // path changed, or have finished. Their threads may still be in the list, so all of them are
    // waited for.
    if (detailRun_)
        detailRun_->cancelled = true;
    for (QThread *thread : std::as_const(detailThreads_)) {
        // Deleting a QThread that still runs aborts the program.
        thread->wait();
        delete thread;
    }
    // The buffers can only be freed with their context current, which it is not by itself in a
    // destructor.
    makeCurrent();
    overview_.buffer.destroy();
    detail_.buffer.destroy();
    lines_.destroy();
    doneCurrent();
}

void ToolpathGLView::sceneChanged(int changes)
{
    // The other changes need no more than the repaint, since paintGL reads the done part,
    // selection, tool, travel and units from the scene each time.
    if (changes & PathChanged) {
        overviewStale_ = true;
        detailValid_ = false;
        if (detailRun_)
            detailRun_->cancelled = true;
        detailRun_.reset();
    }
    update();
}

void ToolpathGLView::setPreset(ViewCamera::Preset preset)
{
    camera_.setPreset(preset);
    fitView();
}

void ToolpathGLView::fitView()
{
    camera_.setViewport(size());
    camera_.fit(scene_.fitBox());
    cameraMoved();
}

void ToolpathGLView::orbitBy(QPointF pixels)
{
    // A drag of 100 pixels turns the view by 40 degrees.
    camera_.orbit(-pixels.x() * degreesPerPixel, pixels.y() * degreesPerPixel);
    cameraMoved();
}

void ToolpathGLView::cameraMoved()
{
    // From here showsDetail is false, so the overview is drawn while the view moves. Starting the
    // timer again puts the work off until 150 ms pass without another move.
    detailValid_ = false;
    if (detailRun_)
        detailRun_->cancelled = true;
    detailRun_.reset();
    restTimer_.start();
    update();
}

QImage ToolpathGLView::grabImage()
{
    return grabFramebuffer();
}

int ToolpathGLView::drawnSegments() const
{
    return showsDetail() ? detail_.count : overview_.count;
}

bool ToolpathGLView::showsDetail() const
{
    // Detail that came out with no segments counts as none, and the overview is drawn instead.
    return detailValid_ && detail_.count > 0;
}

void ToolpathGLView::initializeGL()
{
    initializeOpenGLFunctions();
    pathProgram_.addShaderFromSourceCode(QOpenGLShader::Vertex, shaderSource(pathVertex, false));
    pathProgram_.addShaderFromSourceCode(QOpenGLShader::Fragment, shaderSource(pathFragment, true));
    // Locations take effect at linking, so they must be bound before it. drawSegments and
    // drawLines use these same numbers.
    pathProgram_.bindAttributeLocation("position", 0);
    pathProgram_.bindAttributeLocation("along", 1);
    pathProgram_.bindAttributeLocation("kind", 2);
    pathProgram_.link();
    lineProgram_.addShaderFromSourceCode(QOpenGLShader::Vertex, shaderSource(lineVertex, false));
    lineProgram_.addShaderFromSourceCode(QOpenGLShader::Fragment, shaderSource(lineFragment, true));
    lineProgram_.bindAttributeLocation("position", 0);
    lineProgram_.link();
    overview_.buffer.create();
    detail_.buffer.create();
    lines_.create();
    // drawLines fills this buffer anew for each set of lines, several times a frame.
    lines_.setUsagePattern(QOpenGLBuffer::StreamDraw);
    // The buffer just created is empty, so the next paint has to fill it.
    overviewStale_ = true;
}

void ToolpathGLView::resizeGL(int w, int h)
{
    // Read before the new size replaces it; afterwards the first resize could not be told from a
    // later one.
    const QSize was = camera_.viewport();
    camera_.setViewport(QSize(w, h));
    // The first size the view gets is where the path is first fitted.
    if (was == QSize(1, 1))
        camera_.fit(scene_.fitBox());
    cameraMoved();
}

// Turns each point index in ends into a segment from the point before it, so an index must be at
// least 1. Needs the GL context current. The list is kept beside the buffer because drawSegments
// searches it to split the drawing.
void ToolpathGLView::upload(SegmentBuffer &into, std::shared_ptr<const std::vector<int>> ends)
{
    into.ends = std::move(ends);
    // Zeroed first, so that the early return leaves nothing to draw from the buffer's old
    // contents.
    into.count = 0;
    if (!scene_.hasPath() || !into.ends)
        return;
    const Toolpath &path = *scene_.path;
    std::vector<float> vertices;
    vertices.reserve(into.ends->size() * 2 * floatsPerVertex);
    for (int i : *into.ends) {
        const PathPoint &a = path.points[std::size_t(i - 1)];
        const PathPoint &b = path.points[std::size_t(i)];
        const float kind = path.kinds[std::size_t(i)] == SegmentKind::Rapid ? 1.f : 2.f;
        const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                                       (b.z - a.z) * (b.z - a.z));
        // Two vertices of five floats, 40 bytes a segment. Neighbouring segments can't share a
        // vertex: the distance starts again at 0 in each, and the kind may differ.
        vertices.insert(vertices.end(), {a.x, a.y, a.z, 0.f, kind, b.x, b.y, b.z, length, kind});
    }
    into.buffer.bind();
    into.buffer.allocate(vertices.data(), int(vertices.size() * sizeof(float)));
    into.buffer.release();
    into.count = int(into.ends->size());
}

void ToolpathGLView::startDetail()
{
    if (!scene_.hasPath() || !scene_.overview)
        return;
    const PathBox all = scene_.path->extents;
    // A small job is drawn whole; a big one only needs detail zoomed in past its
    // overview's cells.
    const bool thinned = scene_.path->pointCount() > paththinning::keepAllPoints;
    // A cell of 0.5 mm at 4 pixels per mm is 2 pixels wide and good enough; at 8 pixels per mm it
    // is 4, and detail is worked out.
    const double overviewCell = paththinning::cellSize(all, paththinning::overviewCells);
    if (!thinned || overviewCell * camera_.scale() <= coarsestCellPixels)
        return;
    auto run = std::make_shared<DetailRun>();
    run->path = scene_.path;
    run->region = camera_.visibleBox(all);
    run->camera = camera_;
    double longest = 0;
    for (int a = 0; a < 3; ++a)
        longest = std::max(longest, run->region.max[a] - run->region.min[a]);
    // Cells along the region's longest side: 100 mm at 10 pixels per mm is 1000 pixels, which
    // gives 834 cells.
    run->cells = std::clamp(int(std::ceil(longest * camera_.scale() / detailCellPixels)), 1,
                            mostDetailCells);
    // takeDetail knows the run still wanted by this pointer.
    detailRun_ = run;
    // The thread gets the run alone and not the view, so it reads no member that the view's thread
    // may be changing.
    QThread *thread = QThread::create([run] {
        // Where the memory left holds no detail, the overview stays.
        try {
            run->ends = std::make_shared<const std::vector<int>>(
                paththinning::thin(*run->path, run->region, run->cells, 0, &run->cancelled));
        } catch (const std::bad_alloc &) {
        } catch (const std::system_error &) {}
    });
    detailThreads_ << thread;
    // With the view as receiver this runs on the view's thread, after the worker's last write. It
    // runs for cancelled runs too, so that their threads are also taken off the list and freed.
    connect(thread, &QThread::finished, this, [this, thread, run] {
        detailThreads_.removeOne(thread);
        thread->deleteLater();
        takeDetail(run);
    });
    thread->start(QThread::LowPriority);
}

void ToolpathGLView::takeDetail(const std::shared_ptr<DetailRun> &run)
{
    // Drops a run that a camera move or a new path has replaced, and one that ran out of memory.
    if (run != detailRun_ || run->cancelled || !run->ends)
        return;
    detailRun_.reset();
    // Only handed on here; the upload needs the context that paintGL has.
    pendingDetail_ = run->ends;
    update();
}

// The farthest the box reaches from the camera's centre along the line of sight, in mm. A box is
// farthest out at a corner in whichever direction, so trying the eight is enough. The bits of
// corner choose the sides: 5 takes the largest X, the smallest Y and the largest Z.
double ToolpathGLView::depthRange() const
{
    const PathBox box = scene_.fitBox();
    const QVector3D d = camera_.towardViewer();
    double range = 1;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D at(float(corner & 1 ? box.max[0] : box.min[0]),
                           float(corner & 2 ? box.max[1] : box.min[1]),
                           float(corner & 4 ? box.max[2] : box.min[2]));
        range = std::max(range, std::fabs(double(QVector3D::dotProduct(at - camera_.centre(), d))));
    }
    // Half as much again and 1 mm more: a reach of 100 gives 151.
    return range * 1.5 + 1;
}

double ToolpathGLView::gridStep() const
{
    // 1, 2 or 5 times a power of ten of the unit, the smallest at least
    // gridPixels apart.
    const double unit = scene_.inches ? 25.4 : 1.0;
    // The least step in the job's unit; the floor on the scale keeps the division from zero. At 3
    // pixels per mm it is 8 mm, power is 1, and 10 mm is the first step to fit. In inches it is
    // 0.315, power is 0.1, and the step is 0.5 inch or 12.7 mm.
    const double least = gridPixels / std::max(camera_.scale(), 1e-9) / unit;
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= least)
            return m * power * unit;
    // Ten times power is above least by the way power is made, so only rounding can lead here.
    return 10 * power * unit;
}

void ToolpathGLView::addGrid(std::vector<float> &xyz) const
{
    const PathBox box = scene_.fitBox();
    double step = gridStep();
    // Rounded outwards to whole multiples of the step, so that the lines keep to the origin's grid
    // whatever the box, then one step wider on each side.
    double x0 = std::floor(box.min[0] / step) * step - step;
    double x1 = std::ceil(box.max[0] / step) * step + step;
    double y0 = std::floor(box.min[1] / step) * step - step;
    double y1 = std::ceil(box.max[1] / step) * step + step;
    // With a box of 1000 by 500 mm and a step of 1 mm this counts 1504 lines, so the step becomes
    // 10 and the count about 150. The edges were rounded to the old step and have to be worked out
    // again below.
    while ((x1 - x0) / step + (y1 - y0) / step > mostGridLines)
        step *= 10;
    x0 = std::floor(box.min[0] / step) * step - step;
    x1 = std::ceil(box.max[0] / step) * step + step;
    y0 = std::floor(box.min[1] / step) * step - step;
    y1 = std::ceil(box.max[1] / step) * step + step;
    // The half step takes up the rounding that adding step repeatedly builds up, which could
    // otherwise lose the last line.
    for (double x = x0; x <= x1 + step / 2; x += step)
        addLine(xyz, QVector3D(float(x), float(y0), 0), QVector3D(float(x), float(y1), 0));
    for (double y = y0; y <= y1 + step / 2; y += step)
        addLine(xyz, QVector3D(float(x0), float(y), 0), QVector3D(float(x1), float(y), 0));
}

// Draws separate lines from pairs of points, six floats a line. Each call replaces the contents of
// the shared buffer, so the caller may reuse its vector at once. The context must be current.
void ToolpathGLView::drawLines(const std::vector<float> &xyz, const QColor &colour, float width,
                               const QMatrix4x4 &clip)
{
    if (xyz.empty())
        return;
    lineProgram_.bind();
    lineProgram_.setUniformValue("clip", clip);
    lineProgram_.setUniformValue("colour", colour);
    lines_.bind();
    lines_.allocate(xyz.data(), int(xyz.size() * sizeof(float)));
    lineProgram_.enableAttributeArray(0);
    lineProgram_.setAttributeBuffer(0, GL_FLOAT, 0, 3);
    // GL promises only a width of 1; a driver may draw wider lines thinner than asked.
    glLineWidth(width);
    glDrawArrays(GL_LINES, 0, GLsizei(xyz.size() / 3));
    lineProgram_.disableAttributeArray(0);
    lines_.release();
}

// Draws a buffer in up to three runs, skipped, done and still to do, that differ only in uniforms.
// Progress therefore changes where the runs split and needs no new upload.
void ToolpathGLView::drawSegments(SegmentBuffer &segments, const QMatrix4x4 &clip)
{
    if (segments.count == 0)
        return;
    pathProgram_.bind();
    pathProgram_.setUniformValue("clip", clip);
    pathProgram_.setUniformValue("feedColour", viewcolours::feed);
    pathProgram_.setUniformValue("rapidColour", viewcolours::rapid);
    pathProgram_.setUniformValue("beyondColour", viewcolours::beyondTravel);
    pathProgram_.setUniformValue("doneColour", viewcolours::done);
    // Dashes are measured in mm along the segment but set from pixels: at 5 pixels per mm they are
    // 2 mm long, and zooming does not stretch them.
    pathProgram_.setUniformValue("dashMm", float(dashPixels / camera_.scale()));
    pathProgram_.setUniformValue("travelShown", scene_.travelShown ? 1.f : 0.f);
    const PathBox &t = scene_.travel;
    pathProgram_.setUniformValue("travelMin",
                                 QVector3D(float(t.min[0]), float(t.min[1]), float(t.min[2])));
    pathProgram_.setUniformValue("travelMax",
                                 QVector3D(float(t.max[0]), float(t.max[1]), float(t.max[2])));
    segments.buffer.bind();
    const int stride = floatsPerVertex * int(sizeof(float));
    pathProgram_.enableAttributeArray(0);
    pathProgram_.enableAttributeArray(1);
    pathProgram_.enableAttributeArray(2);
    // Must match the order upload writes: position at byte 0, distance at 12, kind at 16, and 20
    // bytes to a vertex.
    pathProgram_.setAttributeBuffer(0, GL_FLOAT, 0, 3, stride);
    pathProgram_.setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 1, stride);
    pathProgram_.setAttributeBuffer(2, GL_FLOAT, 4 * sizeof(float), 1, stride);
    // The part before a job's start greyed, then the done part in its colour: the
    // segments before the first whose end point is not done.
    const auto &ends = *segments.ends;
    // The search needs ends in rising order. With ends 1, 2, 5, 9, 2 skipped points and 6 done
    // ones, it gives 1 and 3: the first segment is greyed, the next two are done and the last is
    // still to do.
    const auto before = [&ends](int point) {
        return int(std::lower_bound(ends.begin(), ends.end(), point) - ends.begin());
    };
    const int skipped = before(scene_.skippedPoints);
    // Never below skipped, or the done run would have a negative length and the last run would
    // draw over the greyed part.
    const int done = std::max(skipped, before(scene_.donePoints));
    glLineWidth(1);
    if (skipped > 0) {
        // The shader has no colour of its own for the skipped part, so it borrows the done colour,
        // which is put back before the done run.
        pathProgram_.setUniformValue("doneColour", viewcolours::skipped);
        pathProgram_.setUniformValue("done", 1.f);
        glDrawArrays(GL_LINES, 0, GLsizei(skipped * 2));
        pathProgram_.setUniformValue("doneColour", viewcolours::done);
    }
    if (done > skipped) {
        pathProgram_.setUniformValue("done", 1.f);
        glDrawArrays(GL_LINES, GLint(skipped * 2), GLsizei((done - skipped) * 2));
    }
    if (done < segments.count) {
        pathProgram_.setUniformValue("done", 0.f);
        glDrawArrays(GL_LINES, GLint(done * 2), GLsizei((segments.count - done) * 2));
    }
    // drawLines sets up location 0 alone; 1 and 2 left on would still point into this buffer
    // during its draws.
    pathProgram_.disableAttributeArray(0);
    pathProgram_.disableAttributeArray(1);
    pathProgram_.disableAttributeArray(2);
    segments.buffer.release();
}

void ToolpathGLView::paintGL()
{
    // Stopped by the frameSwapped handler, so the time includes the swap and not just the calls
    // here.
    frameTimer_.start();
    // The uploads come before any drawing, so that this frame already shows the new segments.
    if (overviewStale_) {
        upload(overview_, scene_.overview);
        overviewStale_ = false;
    }
    if (pendingDetail_) {
        upload(detail_, std::move(pendingDetail_));
        pendingDetail_.reset();
        detailValid_ = true;
        emit detailShown();
    }

    const QColor &bg = viewcolours::background;
    glClearColor(float(bg.redF()), float(bg.greenF()), float(bg.blueF()), 1);
    // glClear obeys the depth mask. The mask is turned off below and on again before the path, so
    // it has to be on when a frame ends, or the next clear would leave the old depths.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const QMatrix4x4 clip = camera_.toClip(depthRange());
    // Millimetres to a pixel, which keeps the axes and the tool's cross one size on the screen: at
    // 5 pixels per mm an axis of 60 pixels is 12 mm long.
    const float perPixel = float(1 / camera_.scale());

    // What the path is drawn over: it leaves the depth alone.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    std::vector<float> xyz;
    addGrid(xyz);
    drawLines(xyz, viewcolours::grid, 1, clip);
    const float axis = float(axisPixels) * perPixel;
    const std::pair<QVector3D, QColor> axes[] = {{QVector3D(axis, 0, 0), viewcolours::axisX},
                                                 {QVector3D(0, axis, 0), viewcolours::axisY},
                                                 {QVector3D(0, 0, axis), viewcolours::axisZ}};
    for (const auto &[end, colour] : axes) {
        xyz.clear();
        addLine(xyz, QVector3D(), end);
        drawLines(xyz, colour, 1, clip);
    }
    if (scene_.travelShown) {
        xyz.clear();
        const PathBox &t = scene_.travel;
        const auto corner = [&t](int c) {
            return QVector3D(float(c & 1 ? t.max[0] : t.min[0]), float(c & 2 ? t.max[1] : t.min[1]),
                             float(c & 4 ? t.max[2] : t.min[2]));
        };
        // Joins each corner to those with one more bit set, which gives each of the 12 edges once:
        // corner 0 starts three, corner 7 none.
        for (int c = 0; c < 8; ++c)
            for (int bit : {1, 2, 4})
                if (!(c & bit))
                    addLine(xyz, corner(c), corner(c | bit));
        drawLines(xyz, viewcolours::travelBox, 1, clip);
    }

    // The path, in depth.
    glEnable(GL_DEPTH_TEST);
    // At equal depth the later segment wins, so where a path runs over itself the later pass
    // shows.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    drawSegments(showsDetail() ? detail_ : overview_, clip);

    // On top of everything.
    glDisable(GL_DEPTH_TEST);
    if (scene_.approach.size() > 1) {
        xyz.clear();
        for (std::size_t i = 1; i < scene_.approach.size(); ++i)
            addLine(xyz, scene_.approach[i - 1], scene_.approach[i]);
        drawLines(xyz, viewcolours::approach, 2, clip);
    }
    if (scene_.hasPath() && scene_.selectedPoints.second > scene_.selectedPoints.first) {
        xyz.clear();
        const Toolpath &path = *scene_.path;
        // The range is half-open, and point 0 has no point before it to start from. This walks the
        // path itself and not the thinned list, so the whole picked line shows even where the
        // overview left segments out.
        for (int i = std::max(1, scene_.selectedPoints.first); i < scene_.selectedPoints.second;
             ++i) {
            if (!path.drawn(i))
                continue;
            const PathPoint &a = path.points[std::size_t(i - 1)];
            const PathPoint &b = path.points[std::size_t(i)];
            addLine(xyz, QVector3D(a.x, a.y, a.z), QVector3D(b.x, b.y, b.z));
        }
        drawLines(xyz, viewcolours::selected, 3, clip);
    }
    if (scene_.toolShown) {
        xyz.clear();
        const float half = float(toolPixels) * perPixel;
        const QVector3D at = scene_.tool;
        // The arms follow the camera's right and up, so the cross faces the viewer however the
        // view is turned; the third line rises along the job's Z.
        addLine(xyz, at - camera_.right() * half, at + camera_.right() * half);
        addLine(xyz, at - camera_.up() * half, at + camera_.up() * half);
        addLine(xyz, at, at + QVector3D(0, 0, 3 * half));
        drawLines(xyz, viewcolours::tool, 2, clip);
    }
}

void ToolpathGLView::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = lastMouse_ = event->position().toPoint();
    dragged_ = false;
}

void ToolpathGLView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // 2 pixels across and 3 down make 5, already a drag. The flag stays set until the next press,
    // so coming back to the start does not make it a click.
    if ((at - pressedAt_).manhattanLength() > clickSlack)
        dragged_ = true;
    const QPointF by = at - lastMouse_;
    // Moved on even within the slack, so the view does not jump by those first pixels once the
    // drag begins.
    lastMouse_ = at;
    if (!dragged_)
        return;
    const bool panning =
        event->buttons() & (Qt::RightButton | Qt::MiddleButton) ||
        (event->buttons() & Qt::LeftButton && event->modifiers() & Qt::ShiftModifier);
    if (panning) {
        camera_.pan(by);
        cameraMoved();
    } else if (event->buttons() & Qt::LeftButton) {
        orbitBy(by);
    }
}

void ToolpathGLView::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragged_ || event->button() != Qt::LeftButton || !scene_.hasPath())
        return;
    const int point = pickSegment(*scene_.path, camera_.toScreen(), event->position(), pickRadius);
    // Point 0 ends no segment, so only a positive index is a hit.
    if (point > 0)
        emit segmentPicked(point);
}

void ToolpathGLView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 for a notch and less for finer wheels, so notches may be a fraction; a purely
    // sideways scroll gives 0. Two notches scale by 1.44, and two back undo it.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    camera_.zoom(std::pow(zoomPerNotch, notches), event->position());
    cameraMoved();
}
