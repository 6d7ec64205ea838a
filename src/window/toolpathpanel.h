#pragma once

#include "common/boardfeatures.h"
#include "common/coord3d.h"
#include "common/gcodestate.h"
#include "motion/motiontime.h"
#include "view/toolpathloader.h"
#include "view/travelcheck.h"

#include <QTimer>
#include <QWidget>

class ListingView;
class ProgramListing;
class ToolpathViewer;

namespace Ui {
class ToolpathPanel;
}

// The toolpath page of the window: the loaded job in the toolpath view with its
// view buttons, the program listing beside it, the job's extents in work and
// machine coordinates and whether it stays within the machine's travel. A file is
// read on a thread of its own with a progress bar and Cancel, the window usable
// meanwhile. During a job the done part and the line being cut follow the
// machine, and a line picked in the listing or in the view shows in the other.
class ToolpathPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ToolpathPanel(QWidget *parent = nullptr);
    ~ToolpathPanel() override;

    // Reads fileName for the view, the listing and its time estimate, timed with
    // the board's motion settings.
    void load(const QString &fileName, const motion::Settings &settings);
    void cancelLoad();
    bool loading() const;
    // The job last loaded; empty before the first.
    const LoadedJob &job() const { return job_; }

    // Where the loaded job lies against the machine's travel, with the work zero
    // where it is, or set at the tool first.
    TravelCheck travelCheck(bool zeroHere = false) const;
    // A travel check in words: the axes and how far the job goes beyond them.
    QString travelText(const TravelCheck &check) const;

    // What the board told of itself: its travel, homing and soft limits.
    void takeBoardFeatures(const BoardFeatures &features);
    // The reported position (in millimetres or inches as mm says): the tool and
    // the work offset.
    void takePosition(const Coord3D &machine, const Coord3D &work, bool mm);
    // Nothing is known of the machine any more: the port closed.
    void forgetMachine();
    // The unit the extents and the grid are shown in.
    void setInches(bool inches);
    // A job starts (with the work zero set at the tool first, or from a later line
    // after an approach in the job's frame, mm) or has ended: the job's frame lies
    // where the work offset was at its start while it runs. The lines before a
    // start line stay greyed, with the approach drawn, until the next job.
    void jobStarted(bool zeroHere, int startLine = 1,
                    const QList<gcode::Point> &approach = QList<gcode::Point>());
    void jobEnded();
    // The last file line the machine has finished.
    void setDoneLine(int line);
    // Offers "Start from this line" in the listing.
    void setStartFromLineEnabled(bool enabled);

    ToolpathViewer *viewer() const;
    ListingView *listingView() const;
    ProgramListing *listing() const { return listing_; }

signals:
    void loaded(LoadedJob job);
    void loadFailed(QString fileName, QString error, bool outOfMemory);
    void loadCancelled(QString fileName);
    // "Start from this line" was chosen in the listing.
    void startFromLineRequested(int line);

private:
    void takeJob(const LoadedJob &job);
    void followDoneLine();
    void updateTravel();
    void showExtents();
    QString coordinateText(double mm) const;

    Ui::ToolpathPanel *ui;
    ToolpathLoader loader_;
    ProgramListing *listing_;
    LoadedJob job_;

    BoardFeatures features_;
    bool inches_ = false;
    // The work offset (machine less work position, mm) reported last, and the one
    // the running job started with.
    bool offsetKnown_ = false;
    double offset_[3] = {0, 0, 0};
    double machine_[3] = {0, 0, 0};
    bool jobRunning_ = false;
    double jobOffset_[3] = {0, 0, 0};
    TravelCheck travel_;

    // The listing follows the job on the display's frame.
    int pendingDoneLine_ = -1;
    QTimer followTimer_;
};
