/*
 * Turns the plate, feed and travel boxes into a probing request, sends it to the worker and shows
 * how it ended. The buttons depend on four things: the window's control state, the board's
 * features, the sensor option and the first tool's measurement. The methods that take these in
 * keep what they are given and run applyControls() again, so they may come in any order.
 * connectTo() has to come before the first click, as requests go through a pointer that is null
 * until then. Boxes hold millimetres or inches, the store millimetres only.
 */
#include "window/probingpanel.h"

#include "ui_probingpanel.h"

#include "common/units.h"
#include "link/workerrequests.h"

#include <QSettings>
#include <QSignalBlocker>

namespace {

const char *const settingsGroup = "probing";
const char *const cornerKey = "corner";

} // namespace

ProbingPanel::ProbingPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ProbingPanel)
{
    ui->setupUi(this);
    using R = ProbeRequest::Routine;
    connect(ui->btnProbeZ, &QPushButton::clicked, this, [this] { ask(R::ZTouchOff); });
    connect(ui->btnProbeCorner, &QPushButton::clicked, this, [this] { ask(R::Corner); });
    connect(ui->btnProbeHole, &QPushButton::clicked, this, [this] { ask(R::HoleCentre); });
    // The flag tells the two measurements apart: true for the first tool, whose touch becomes the
    // reference, false for a later one.
    connect(ui->btnMeasureFirstTool, &QPushButton::clicked, this,
            [this] { requests_->send(&WorkerRequests::measureTool, true); });
    connect(ui->btnMeasureNewTool, &QPushButton::clicked, this,
            [this] { requests_->send(&WorkerRequests::measureTool, false); });
    // The defaults are in millimetres, which matches inches_ starting as false.
    for (const Length &l : lengths()) {
        l.box->setValue(l.defaultMm);
        l.box->setSuffix(tr(" mm"));
    }
    // Fills the labels and, as enabled_ is still false, leaves the buttons disabled until
    // applyControls() is told otherwise.
    clearBoard();
}

ProbingPanel::~ProbingPanel()
{
    delete ui;
}

// The one list behind defaults, loading, storing and unit conversion; the feeds scale like
// lengths. request() reads the boxes by name, so a new row needs a line there too.
QList<ProbingPanel::Length> ProbingPanel::lengths() const
{
    return {{ui->spinPlateThickness, "plateThickness", 10},
            {ui->spinSeekFeed, "seekFeed", 100},
            {ui->spinSlowFeed, "slowFeed", 25},
            {ui->spinMaxTravel, "maxTravel", 15},
            {ui->spinRetract, "retract", 5},
            {ui->spinToolDiameter, "toolDiameter", 6},
            {ui->spinPlateSide, "plateSide", 0},
            {ui->spinSideDepth, "sideDepth", 3}};
}

// Keeps only the address: the panel does not own the object, which has to outlive its use here.
void ProbingPanel::connectTo(WorkerRequests &requests)
{
    requests_ = &requests;
}

void ProbingPanel::readSettings(const QSettings &settings)
{
    // From stored millimetres to the units shown: 10 mm appears as 0.3937 in with four decimals.
    const double scale = inches_ ? 1 / units::mmPerInch : 1.0;
    for (const Length &l : lengths()) {
        bool number = false;
        const double mm =
            settings.value(QStringLiteral("%1/%2").arg(settingsGroup, l.key)).toDouble(&number);
        // A missing, unreadable or negative entry gives the default. Zero is accepted, being a
        // valid length such as the plate side's own default.
        l.box->setValue((number && mm >= 0 ? mm : l.defaultMm) * scale);
    }
    // A missing or unreadable entry reads as 0, the first corner, and an index past the end
    // becomes the last. The list must not be empty, since the clamp needs an upper limit of at
    // least 0.
    ui->comboCorner->setCurrentIndex(
        std::clamp(settings.value(QStringLiteral("%1/%2").arg(settingsGroup, cornerKey)).toInt(), 0,
                   ui->comboCorner->count() - 1));
}

void ProbingPanel::writeSettings(QSettings &settings) const
{
    // The reverse of the scale in readSettings(): 0.5 in is stored as 12.7.
    const double scale = inches_ ? units::mmPerInch : 1.0;
    for (const Length &l : lengths())
        settings.setValue(QStringLiteral("%1/%2").arg(settingsGroup, l.key),
                          l.box->value() * scale);
    settings.setValue(QStringLiteral("%1/%2").arg(settingsGroup, cornerKey),
                      ui->comboCorner->currentIndex());
}

void ProbingPanel::takeOptions(const ControlParams &options)
{
    const bool inches = !options.useMMForManualCommands;
    // Converts only when the units really change; otherwise each new set of options would scale
    // the boxes again.
    if (inches != inches_) {
        const double scale = inches ? 1 / units::mmPerInch : units::mmPerInch;
        for (const Length &l : lengths()) {
            // Read before setDecimals(), which rounds what the box holds. 0.3937 in gives 10.000
            // mm this way; cut to 0.394 first, it would give 10.008.
            const double value = l.box->value() * scale;
            l.box->setDecimals(inches ? 4 : 3);
            l.box->setSuffix(inches ? tr(" in") : tr(" mm"));
            l.box->setValue(value);
        }
        inches_ = inches;
    }
    sensor_ = options.toolSensor;
    showReference();
    applyControls({enabled_});
}

void ProbingPanel::applyControls(const Controls &controls)
{
    // Kept so that the other methods can pass it back in when something else has changed.
    enabled_ = controls.probe;
    const bool probe = enabled_ && features_.probing;
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->btnProbeZ, ui->btnProbeCorner, ui->btnProbeHole})
        w->setEnabled(probe);
    ui->btnMeasureFirstTool->setEnabled(probe && sensor_);
    // A new tool is measured against the first one, so this button also waits for a reference.
    ui->btnMeasureNewTool->setEnabled(probe && sensor_ && reference_.has_value());
}

// The numbers go out as shown, unconverted, with inches telling the worker how to read them.
ProbeRequest ProbingPanel::request(ProbeRequest::Routine routine) const
{
    ProbeRequest r;
    r.routine = routine;
    r.inches = inches_;
    r.plateThickness = ui->spinPlateThickness->value();
    r.seekFeed = ui->spinSeekFeed->value();
    r.slowFeed = ui->spinSlowFeed->value();
    r.maxTravel = ui->spinMaxTravel->value();
    r.retract = ui->spinRetract->value();
    r.toolDiameter = ui->spinToolDiameter->value();
    r.plateSide = ui->spinPlateSide->value();
    r.sideDepth = ui->spinSideDepth->value();
    // Relies on the list having its entries in the order of the Corner values.
    r.corner = ProbeRequest::Corner(ui->comboCorner->currentIndex());
    return r;
}

void ProbingPanel::ask(ProbeRequest::Routine routine)
{
    // Clears the previous result, so that it is not taken for the outcome of the routine now
    // starting.
    ui->labelProbeResult->clear();
    requests_->send(&WorkerRequests::runProbe, request(routine));
}

void ProbingPanel::takeFeatures(const BoardFeatures &features)
{
    features_ = features;
    applyControls({enabled_});
}

void ProbingPanel::showStatus(const MachineStatus &status)
{
    // 1.1 names the triggered inputs in every report and leaves the field out when
    // none is; the earlier boards do not report the probe input.
    if (!status.pins && !features_.overrides)
        return;
    // With pins "XP" the input is closed, with "X" it is open. A report without the field also
    // means open, once the check above has let it through.
    ui->labelProbeInput->setText(status.pins && status.pins->contains(QLatin1Char('P'))
                                     ? tr("Probe input: closed (touching)")
                                     : tr("Probe input: open"));
}

void ProbingPanel::showOutcome(const ProbeOutcome &outcome)
{
    ui->labelProbeResult->setText(outcome.message);
    // The empty style takes away the red left by an earlier failure.
    ui->labelProbeResult->setStyleSheet(
        outcome.succeeded() ? QString() : QStringLiteral("color: #b71c1c; font-weight: bold;"));
    // Only a successful first-tool measurement replaces the reference; a failed one leaves the
    // earlier value in force.
    if (outcome.kind == ProbeOutcome::Kind::ToolReference && outcome.succeeded())
        reference_ = outcome.contact[2];
    showReference();
    applyControls({enabled_});
}

// Forgets what belongs to the board. The boxes, the units, the sensor option and enabled_ stay, as
// they come from elsewhere.
void ProbingPanel::clearBoard()
{
    reference_.reset();
    features_ = BoardFeatures();
    ui->labelProbeInput->setText(tr("Probe input: not reported"));
    ui->labelProbeResult->clear();
    showReference();
    applyControls({enabled_});
}

// The sensor is tested first because a reference outlives the option: switching the sensor off
// hides the measurement and switching it on shows it again.
void ProbingPanel::showReference()
{
    if (!sensor_)
        ui->labelReference->setText(tr("No tool-length sensor is set (Options)."));
    else if (!reference_)
        ui->labelReference->setText(tr("The first tool has not been measured."));
    else
        ui->labelReference->setText(
            tr("The first tool touched the sensor at machine Z %1.").arg(*reference_, 0, 'f', 3));
}
