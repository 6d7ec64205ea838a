/*
 * Joins three things around one loaded job: the reading of its file, the view and listing that
 * show it, and the check of its extents against the machine's travel. A load ends in a signal from
 * the loader, and on success the job is stored, handed to listing and view, and checked. Machine
 * positions, board features and the end of a job lead to the same recalculation, which caches its
 * result and then rewrites the extents text. Lengths are kept in millimetres and turned into
 * inches only as text is made. While a job runs, its frame stays frozen at the offset it started
 * with, whatever later reports say.
 */
#include "window/toolpathpanel.h"

#include "ui_toolpathpanel.h"

#include "common/units.h"
#include "view/listingview.h"
#include "view/programlisting.h"
#include "view/toolpathviewer.h"

#include <cmath>

namespace {
// How often the listing follows the job: about 30 times a second.
constexpr int followIntervalMs = 33;
// Reports closer than this (mm) leave the work offset as it was.
constexpr double offsetSlackMm = 1e-4;
// Indexed by axis number, 0 to 2, the order shared by the extents, the offsets and the bits of
// knownAxes.
constexpr char axisNames[] = "XYZ";
} // namespace

// The listing model is a child of the panel, so Qt deletes it and the destructor doesn't.
ToolpathPanel::ToolpathPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ToolpathPanel)
    , listing_(new ProgramListing(this))
{
    ui->setupUi(this);
    ui->progressLoad->hide();
    ui->btnCancelLoad->hide();

    // The view: its buttons, and the views it cannot turn to greyed out.
    ToolpathViewer *view = ui->viewer;
    const bool turns = view->usesOpenGL();
    connect(ui->btnTop, &QToolButton::clicked, view,
            [view] { view->setPreset(ViewCamera::Preset::Top); });
    connect(ui->btnFront, &QToolButton::clicked, view,
            [view] { view->setPreset(ViewCamera::Preset::Front); });
    connect(ui->btnSide, &QToolButton::clicked, view,
            [view] { view->setPreset(ViewCamera::Preset::Side); });
    connect(ui->btnIsometric, &QToolButton::clicked, view,
            [view] { view->setPreset(ViewCamera::Preset::Isometric); });
    connect(ui->btnFit, &QToolButton::clicked, view, &ToolpathViewer::fitView);
    for (QToolButton *button : {ui->btnFront, ui->btnSide, ui->btnIsometric})
        button->setEnabled(turns);
    // The view takes most of the width, the listing the rest.
    ui->splitterToolpath->setSizes({700, 300});

    // The listing: a line picked there shows in the view, and one picked in the
    // view shows there.
    ListingView *listing = ui->listing;
    listing->setModel(listing_);
    listing->addAction(ui->actionStartFromLine);
    connect(listing, &ListingView::linePicked, view, &ToolpathViewer::selectLine);
    connect(view, &ToolpathViewer::linePicked, listing, &ListingView::pickLine);
    // With no line picked the action does nothing; only line numbers above 0 are passed on.
    connect(ui->actionStartFromLine, &QAction::triggered, this, [this] {
        if (ui->listing->pickedLine() > 0)
            emit startFromLineRequested(ui->listing->pickedLine());
    });

    // Reading a file.
    connect(&loader_, &ToolpathLoader::progressed, ui->progressLoad, &QProgressBar::setValue);
    connect(ui->btnCancelLoad, &QPushButton::clicked, this, &ToolpathPanel::cancelLoad);
    connect(&loader_, &ToolpathLoader::loaded, this, &ToolpathPanel::takeJob);
    connect(&loader_, &ToolpathLoader::failed, this,
            [this](const QString &file, const QString &why, bool outOfMemory) {
                ui->progressLoad->hide();
                ui->btnCancelLoad->hide();
                emit loadFailed(file, why, outOfMemory);
            });
    connect(&loader_, &ToolpathLoader::cancelled, this, [this](const QString &file) {
        ui->progressLoad->hide();
        ui->btnCancelLoad->hide();
        emit loadCancelled(file);
    });

    // Single shot, so the timer runs only after a finished line has come in and stays idle between
    // jobs.
    followTimer_.setSingleShot(true);
    followTimer_.setInterval(followIntervalMs);
    connect(&followTimer_, &QTimer::timeout, this, &ToolpathPanel::followDoneLine);
}

ToolpathPanel::~ToolpathPanel()
{
    // A file still being read is dropped without a word: the panel's controls
    // and the window it would tell are going.
    disconnect(&loader_, nullptr, this, nullptr);
    // This frees only the struct of pointers. The widgets are children of the panel and go later,
    // in QWidget's destructor, after loader_ has been destroyed.
    delete ui;
}

ToolpathViewer *ToolpathPanel::viewer() const
{
    return ui->viewer;
}

ListingView *ToolpathPanel::listingView() const
{
    return ui->listing;
}

// The job shown before stays in place until the new one arrives in takeJob. The progress controls
// are shown after the loader call, so a handler that hid them during that call would not have the
// last word.
void ToolpathPanel::load(const QString &fileName, const motion::Settings &settings)
{
    loader_.load(fileName, settings);
    ui->progressLoad->setValue(0);
    ui->progressLoad->show();
    ui->btnCancelLoad->show();
}

// Hides nothing itself: the progress controls go when the loader signals that it has cancelled.
void ToolpathPanel::cancelLoad()
{
    loader_.cancel();
}

bool ToolpathPanel::loading() const
{
    return loader_.loading();
}

// The job must carry a toolpath, which is dereferenced here. job_ is stored before updateTravel,
// which reads it, and loaded goes out last so that receivers find the panel already up to date.
void ToolpathPanel::takeJob(const LoadedJob &job)
{
    ui->progressLoad->hide();
    ui->btnCancelLoad->hide();
    job_ = job;
    listing_->setListing(job.fileName, job.lineIndex, job.toolpath->noteLines, job.toolpath->notes);
    ui->viewer->setPath(job.toolpath, job.overview);
    updateTravel();
    emit loaded(job);
}

void ToolpathPanel::setStartFromLineEnabled(bool enabled)
{
    ui->actionStartFromLine->setEnabled(enabled);
}

// The view gets the line at once, the listing on the timer. A running timer is not restarted, or a
// steady stream of lines could put the listing off for ever. If 10, 11 and 12 come within one
// interval, the listing moves once, to 13.
void ToolpathPanel::setDoneLine(int line)
{
    ui->viewer->setDoneLine(line);
    pendingDoneLine_ = line;
    if (!followTimer_.isActive())
        followTimer_.start();
}

void ToolpathPanel::followDoneLine()
{
    if (pendingDoneLine_ < 0)
        return;
    // The line being cut: the one after the last finished.
    const int cutting = std::min(pendingDoneLine_ + 1, listing_->rowCount());
    pendingDoneLine_ = -1;
    listing_->setCurrentLine(cutting);
    ui->listing->showLine(cutting);
}

void ToolpathPanel::takeBoardFeatures(const BoardFeatures &features)
{
    features_ = features;
    updateTravel();
}

// The offset is machine less work, in mm: a machine X of 2 in with a work X of 1 in gives 50.8 -
// 25.4 = 25.4. The first report after the machine was unknown counts as a move even if the numbers
// match the old ones.
void ToolpathPanel::takePosition(const Coord3D &machine, const Coord3D &work, bool mm)
{
    const double unit = mm ? 1.0 : units::mmPerInch;
    const double m[3] = {machine.x * unit, machine.y * unit, machine.z * unit};
    const double w[3] = {work.x * unit, work.y * unit, work.z * unit};
    bool moved = !offsetKnown_;
    for (int a = 0; a < 3; ++a) {
        const double offset = m[a] - w[a];
        moved = moved || std::fabs(offset - offset_[a]) > offsetSlackMm;
        offset_[a] = offset;
    }
    offsetKnown_ = true;
    std::copy(std::begin(m), std::end(m), machine_);
    // The tool in the job's frame: where the work offset lay at the job's start
    // while it runs, in work coordinates otherwise.
    const double *frame = jobRunning_ ? jobOffset_ : offset_;
    ui->viewer->setToolPosition(
        QVector3D(float(m[0] - frame[0]), float(m[1] - frame[1]), float(m[2] - frame[2])));
    // Offset changes during a job are stored but not checked here; jobEnded catches up with them.
    if (moved && !jobRunning_)
        updateTravel();
}

void ToolpathPanel::forgetMachine()
{
    offsetKnown_ = false;
    features_ = BoardFeatures();
    ui->viewer->hideTool();
    updateTravel();
}

void ToolpathPanel::setInches(bool inches)
{
    inches_ = inches;
    ui->viewer->setInches(inches);
    showExtents();
}

void ToolpathPanel::jobStarted(bool zeroHere, int startLine, const QList<gcode::Point> &approach)
{
    // Nothing of the new job is done yet, whatever the last one did.
    setDoneLine(0);
    std::vector<QVector3D> drawn;
    for (const gcode::Point &p : approach)
        drawn.emplace_back(float(p[gcode::AxisX]), float(p[gcode::AxisY]), float(p[gcode::AxisZ]));
    viewer()->setStart(startLine, drawn);
    jobRunning_ = true;
    // Zeroing at the tool makes the work offset equal to the machine position. With machine X 120
    // and work X 20 the offset is 100, but a job zeroed here starts from 120, so the tool is drawn
    // at 0.
    const double *from = zeroHere ? machine_ : offset_;
    std::copy(from, from + 3, jobOffset_);
}

void ToolpathPanel::jobEnded()
{
    jobRunning_ = false;
    updateTravel();
}

// offsetKnown_ vouches for machine_ too, since one report sets both.
TravelCheck ToolpathPanel::travelCheck(bool zeroHere) const
{
    if (!job_.toolpath)
        return TravelCheck();
    return TravelCheck::of(job_.toolpath->extents, job_.toolpath->knownAxes, features_.travelMm,
                           features_.homing, zeroHere ? machine_ : offset_, offsetKnown_);
}

// travel_ is set before showExtents, which reads it; setInches can then rewrite the text without a
// new check.
void ToolpathPanel::updateTravel()
{
    travel_ = travelCheck();
    if (travel_.outcome == TravelCheck::Outcome::Outside)
        ui->viewer->showTravel(travel_.travelInJobFrame);
    else
        ui->viewer->hideTravel();
    showExtents();
}

// 25.4 mm reads "25.400", or "1.0000" in inches.
QString ToolpathPanel::coordinateText(double mm) const
{
    return inches_ ? QString::number(mm / units::mmPerInch, 'f', 4) : QString::number(mm, 'f', 3);
}

void ToolpathPanel::showExtents()
{
    if (!job_.toolpath || job_.toolpath->extents.empty) {
        ui->labelExtents->clear();
        ui->labelTravel->clear();
        return;
    }
    // A small table: the axes the job moves, its extents in work coordinates and,
    // once the work offset is known, in machine coordinates.
    const auto cell = [](const QString &text) {
        return QStringLiteral("<td style=\"padding-right:12px\">%1</td>").arg(text.toHtmlEscaped());
    };
    // Header and rows test the same bits, which keeps the columns aligned: a mask of 3 gives X and
    // Y and leaves Z out.
    const unsigned axes = job_.toolpath->knownAxes;
    const auto row = [&](const QString &name, const PathBox &box) {
        QString cells = cell(name);
        for (int a = 0; a < 3; ++a)
            if (axes & (1u << a))
                cells += cell(
                    tr("%1 to %2").arg(coordinateText(box.min[a]), coordinateText(box.max[a])));
        return QStringLiteral("<tr>%1</tr>").arg(cells);
    };
    QString header = cell(inches_ ? tr("in") : tr("mm"));
    for (int a = 0; a < 3; ++a)
        if (axes & (1u << a))
            header += cell(QString(QLatin1Char(axisNames[a])));
    QString table =
        QStringLiteral("<tr>%1</tr>").arg(header) + row(tr("Work"), job_.toolpath->extents);
    if (!travel_.machineExtents.empty)
        table += row(tr("Machine"), travel_.machineExtents);
    ui->labelExtents->setText(QStringLiteral("<table>%1</table>").arg(table));
    ui->labelTravel->setText(travelText(travel_));
    ui->labelTravel->setStyleSheet(travel_.outcome == TravelCheck::Outcome::Outside
                                       ? QStringLiteral("color: rgb(200, 0, 0)")
                                       : QString());
}

// An axis can be named twice, when the job passes both ends of its travel. In inches, 12.7 mm
// above on X reads "X 0.5000 in above its travel".
QString ToolpathPanel::travelText(const TravelCheck &check) const
{
    switch (check.outcome) {
    case TravelCheck::Outcome::Unknown:
        return QString();
    case TravelCheck::Outcome::Inside:
        return tr("Within the machine's travel.");
    case TravelCheck::Outcome::Outside:
        break;
    }
    const QString unit = inches_ ? tr("in") : tr("mm");
    QStringList beyond;
    for (int a = 0; a < 3; ++a) {
        if (check.below[a] > 0)
            beyond << tr("%1 %2 %3 below its travel")
                          .arg(QString(QLatin1Char(axisNames[a])), coordinateText(check.below[a]),
                               unit);
        if (check.above[a] > 0)
            beyond << tr("%1 %2 %3 above its travel")
                          .arg(QString(QLatin1Char(axisNames[a])), coordinateText(check.above[a]),
                               unit);
    }
    return tr("The job leaves the machine's travel: %1.").arg(beyond.join(QStringLiteral(", ")));
}
