#include "window/jogpanel.h"

#include "ui_jogpanel.h"

#include "common/log.h"
#include "common/optionranges.h"
#include "common/units.h"
#include "link/workerrequests.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// The step sizes offered, and the one chosen at start.
const char *const stepSizes[] = {"0.01", "0.1", "1", "10", "100"};
constexpr int firstStepSize = 3;

// The slider's middle; its offset runs from -40 to +40 positions, the ends one
// step of the size chosen away, so that no drag moves Z further than a step.
constexpr int sliderMiddle = 40;

// Boards that cannot cancel a jog step while the key is held, each step what the
// jog rate covers in this time, so that the machine stops soon after the release.
constexpr double heldStepMinutes = 0.2 / 60;

// The jog buttons as sources of a held jog: below every key code.
constexpr int firstButtonSource = -1;

// Decimals of a slider distance: millimetres, inches.
constexpr int mmDecimals = 3;
constexpr int inchDecimals = 4;

int axisIndex(char axis)
{
    return axis == 'X' ? 0 : axis == 'Y' ? 1 : axis == 'Z' ? 2 : 3;
}

} // namespace

JogPanel::JogPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::JogPanel)
{
    ui->setupUi(this);
    for (const char *size : stepSizes)
        ui->comboStep->addItem(QString::fromLatin1(size));
    ui->comboStep->setCurrentIndex(firstStepSize);

    // A click is a step; with "continuous" chosen, X, Y and Z jog while held instead,
    // each button the source of its held jog.
    struct JogButton
    {
        QPushButton *button;
        char axis;
        int direction;
    };
    const JogButton buttons[] = {
        {ui->IncXBtn, 'X', 1},  {ui->DecXBtn, 'X', -1}, {ui->IncYBtn, 'Y', 1},
        {ui->DecYBtn, 'Y', -1}, {ui->IncZBtn, 'Z', 1},  {ui->DecZBtn, 'Z', -1},
        {ui->IncCBtn, 'C', 1},  {ui->DecCBtn, 'C', -1},
    };
    int source = firstButtonSource;
    for (const JogButton &b : buttons) {
        const char axis = b.axis;
        const int direction = b.direction;
        connect(b.button, &QPushButton::clicked, this,
                [this, axis, direction] { stepAxis(axis, direction); });
        if (axis == 'C')
            continue;
        connect(b.button, &QPushButton::pressed, this, [this, axis, direction, source] {
            if (continuousJogChosen())
                startHeldJog(axis, direction, source);
        });
        connect(b.button, &QPushButton::released, this, [this, source] { endHeldJog(source); });
        --source;
    }
    connect(ui->verticalSliderZJog, &QSlider::valueChanged, this, &JogPanel::zSliderMoved);
    connect(ui->verticalSliderZJog, &QSlider::sliderPressed, this, &JogPanel::zSliderPressed);
    connect(ui->verticalSliderZJog, &QSlider::sliderReleased, this, &JogPanel::zSliderReleased);
    ui->spinJogRate->setRange(optionranges::jogRate.minimum, optionranges::jogRate.maximum);
    ui->spinZJogRate->setRange(optionranges::zJogRate.minimum, optionranges::zJogRate.maximum);
    // A rate chosen here is the options' rate: the window keeps it and hands it on.
    for (QDoubleSpinBox *box : {ui->spinJogRate, ui->spinZJogRate})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            emit jogRatesChosen(ui->spinJogRate->value(), ui->spinZJogRate->value());
        });
    connect(ui->comboStep, &QComboBox::currentTextChanged, this, &JogPanel::describeZSlider);
    describeZSlider();
    ui->currentZJogSliderDelta->setText(distanceText(0, false));
}

JogPanel::~JogPanel()
{
    delete ui;
}

void JogPanel::connectTo(WorkerRequests &requests)
{
    requests_ = &requests;
}

void JogPanel::applyControls(const Controls &controls)
{
    setEnabled(controls.jog);
    // The C axis is there only with the four-axis option.
    for (QWidget *w : {static_cast<QWidget *>(ui->IncCBtn), static_cast<QWidget *>(ui->DecCBtn),
                       static_cast<QWidget *>(ui->lblCJog)})
        w->setEnabled(options_.fourAxis);
}

void JogPanel::takeOptions(const ControlParams &options, const std::array<bool, 4> &inverted)
{
    options_ = options;
    inverted_ = inverted;
    describeZSlider();
    const QSignalBlocker quietXY(ui->spinJogRate);
    const QSignalBlocker quietZ(ui->spinZJogRate);
    ui->spinJogRate->setValue(options.jogRate);
    ui->spinZJogRate->setValue(options.zJogRate);
    // An explicit hide also keeps them hidden when the window is shown later.
    for (QWidget *w : {static_cast<QWidget *>(ui->IncCBtn), static_cast<QWidget *>(ui->DecCBtn),
                       static_cast<QWidget *>(ui->lblCJog)})
        w->setVisible(options.fourAxis);
}

void JogPanel::takeJogCancel(bool cancellable)
{
    jogCancel_ = cancellable;
}

bool JogPanel::axisInverted(char axis) const
{
    return inverted_[std::size_t(axisIndex(axis))];
}

void JogPanel::stepAxis(char axis, int direction)
{
    // With continuous jogs chosen the X, Y and Z buttons jog while held instead.
    if (axis != 'C' && continuousJogChosen())
        return;
    const float step = ui->comboStep->currentText().toFloat();
    const int number = axis == 'Z' ? ++sliderZCount_ : 0;
    requests_->send(&WorkerRequests::jogStep, axis, float(direction) * step, axisInverted(axis),
                    number);
}

// ---- The Z slider ----

double JogPanel::chosenStep() const
{
    return ui->comboStep->currentText().toDouble();
}

QString JogPanel::distanceText(double distance, bool sign) const
{
    const bool mm = options_.useMMForManualCommands;
    QString number = QString::number(distance, 'f', mm ? mmDecimals : inchDecimals);
    if (sign && distance > 0)
        number.prepend(QLatin1Char('+'));
    return mm ? tr("%1 mm").arg(number) : tr("%1 in").arg(number);
}

void JogPanel::describeZSlider()
{
    ui->verticalSliderZJog->setToolTip(
        tr("Drag up or down and let go: Z moves by the distance shown, at most one step "
           "(%1). A click, the wheel or a key moves nothing.")
            .arg(distanceText(chosenStep(), false)));
}

double JogPanel::zSliderOffset(int pos) const
{
    const double step = chosenStep();
    const double decimals = options_.useMMForManualCommands ? mmDecimals : inchDecimals;
    const double scale = std::pow(10.0, decimals);
    const double distance = std::round((pos - sliderMiddle) * step / sliderMiddle * scale) / scale;
    return std::clamp(distance, -step, step);
}

void JogPanel::zSliderPressed()
{
    zSliderHeld_ = true;
    if (work_.stopped && work_.sliderZCount == sliderZCount_) {
        // The board has carried out the latest Z move and stands still.
        logInfo("Pressed and stopped\n");
        // In the units of manual commands, which the slider's moves are.
        const bool manualMm = options_.useMMForManualCommands;
        zSliderBase_ = reportsMm_ == manualMm ? work_.z
                       : reportsMm_           ? work_.z / units::mmPerInch
                                              : work_.z * units::mmPerInch;
    } else {
        logInfo("Pressed not stopped\n");
    }
}

void JogPanel::zSliderMoved(int pos)
{
    const double v = zSliderOffset(pos);
    if (zSliderHeld_) {
        // The distance the release will send, and the Z it reaches.
        ui->currentZJogSliderDelta->setText(distanceText(v, true));
        const double predicted = zSliderBase_ + v;
        ui->resultingZJogSliderPosition->setText(QString::asprintf("%.1f", predicted));
        logInfo("Usr chg: pos=%g new=%.1f\n", v, predicted);
        return;
    }

    // Moved without a drag (keyboard, wheel, groove click): spring back, send nothing.
    ui->verticalSliderZJog->setValue(sliderMiddle);
    ui->currentZJogSliderDelta->setText(distanceText(0, false));
    logInfo("Usr chg no slider: %g\n", v);
}

void JogPanel::zSliderReleased()
{
    logInfo("Released\n");
    if (!zSliderHeld_)
        return;
    zSliderHeld_ = false;
    const int p = ui->verticalSliderZJog->value();
    ui->verticalSliderZJog->setValue(sliderMiddle);
    ui->currentZJogSliderDelta->setText(distanceText(0, false));
    const double v = zSliderOffset(p);
    if (v == 0)
        return;
    zSliderBase_ += v;
    ++sliderZCount_;
    requests_->send(&WorkerRequests::jogStep, 'Z', float(v), axisInverted('Z'), sliderZCount_);
}

// ---- Held jogs ----

bool JogPanel::continuousJogChosen() const
{
    return ui->chkContinuousJog->isChecked();
}

double JogPanel::heldStepLength(char axis) const
{
    const double rate = axis == 'Z' ? options_.zJogRate : options_.jogRate;
    // To a hundredth, in millimetres or inches alike.
    return std::max(0.01, std::round(rate * heldStepMinutes * 100) / 100);
}

void JogPanel::pressJogKey(char axis, int direction, int key)
{
    if (continuousJogChosen())
        startHeldJog(axis, direction, key);
    else if (isEnabled())
        stepAxis(axis, direction);
}

void JogPanel::startHeldJog(char axis, int direction, int source)
{
    if (heldJog_.source != 0 || !isEnabled())
        return;
    heldJog_.source = source;
    heldJog_.serial = ++heldJogSerial_;
    heldJog_.axis = axis;
    heldJog_.direction = axisInverted(axis) ? -direction : direction;
    heldJog_.cancellable = jogCancel_;
    if (!heldJog_.cancellable) {
        sendHeldStep(heldJog_.serial);
        return;
    }
    // Held before the request: a release that comes before the jog is on the line
    // keeps the worker from starting it.
    requests_->holdJog();
    requests_->send(&WorkerRequests::jogContinuous, axis, heldJog_.direction, heldStepLength(axis));
}

void JogPanel::sendHeldStep(int serial)
{
    if (heldJog_.source == 0 || heldJog_.serial != serial)
        return;
    // A board that went away or into an alarm ends the steps, held or not.
    if (!isEnabled()) {
        heldJog_ = HeldJog();
        return;
    }
    const char axis = heldJog_.axis;
    requests_->send(&WorkerRequests::jogContinuous, axis, heldJog_.direction, heldStepLength(axis));
    requests_->afterWorker([this, serial] { sendHeldStep(serial); });
}

void JogPanel::endHeldJog(int source)
{
    if (heldJog_.source == 0 || heldJog_.source != source)
        return;
    const bool cancel = heldJog_.cancellable;
    heldJog_ = HeldJog();
    if (cancel)
        requests_->releaseJog();
}
