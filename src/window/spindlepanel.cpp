/*
 * Sends spindle and coolant requests to the worker and shows what the board reports back. Status
 * reports and the parser state are kept apart; shownState() merges them, and showState() draws the
 * result on the labels and the two coolant buttons. A press does not change the stored state, so
 * the display moves when a report comes in. connectTo() must run before a button is pressed,
 * because the requests go through the pointer it sets.
 */
#include "window/spindlepanel.h"

#include "ui_spindlepanel.h"

#include "common/controlparams.h"
#include "link/workerrequests.h"
#include "window/options.h"

#include <QSettings>
#include <QSignalBlocker>

SpindlePanel::SpindlePanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SpindlePanel)
{
    ui->setupUi(this);
    // The stored speed is checked against this same range, so a value accepted there is not
    // clamped by the spin box.
    const OptionRange &range = storednumbers::spindleSpeed.range;
    ui->spinSpindleSpeed->setRange(int(range.minimum), int(range.maximum));
    connect(ui->btnSpindleCw, &QPushButton::clicked, this, [this] {
        requests_->send(&WorkerRequests::setSpindle, 1, double(ui->spinSpindleSpeed->value()));
    });
    connect(ui->btnSpindleCcw, &QPushButton::clicked, this, [this] {
        requests_->send(&WorkerRequests::setSpindle, -1, double(ui->spinSpindleSpeed->value()));
    });
    connect(ui->btnSpindleOff, &QPushButton::clicked, this,
            [this] { requests_->send(&WorkerRequests::setSpindle, 0, 0.0); });
    // A press asks for the change; the button shows the board's state again at
    // once, and the change once the board reports it.
    connect(ui->btnFlood, &QPushButton::clicked, this,
            [this](bool on) { setCoolant(on, shownState().mist); });
    // The request carries both coolants, so the one not pressed goes along as the board shows it:
    // pressing Mist while flood runs asks for flood and mist together.
    connect(ui->btnMist, &QPushButton::clicked, this,
            [this](bool on) { setCoolant(shownState().flood, on); });
    connect(ui->btnCoolantOff, &QPushButton::clicked, this, [this] { setCoolant(false, false); });
    // Connected after setRange(), which may move the value into range and would otherwise write
    // that to the store as if it had been chosen.
    connect(ui->spinSpindleSpeed, &QSpinBox::valueChanged, this, [](int speed) {
        QSettings settings;
        settings.setValue(storednumbers::spindleSpeed.key, speed);
    });
    clearBoard();
}

SpindlePanel::~SpindlePanel()
{
    delete ui;
}

void SpindlePanel::connectTo(WorkerRequests &requests)
{
    requests_ = &requests;
}

void SpindlePanel::applyControls(const Controls &controls)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->spinSpindleSpeed, ui->btnSpindleCw, ui->btnSpindleCcw, ui->btnSpindleOff,
             ui->btnFlood, ui->btnMist, ui->btnCoolantOff})
        w->setEnabled(controls.spindle);
}

void SpindlePanel::readSpeed(const QSettings &settings)
{
    // Without the blocker, loading the speed would fire valueChanged and write the value straight
    // back to the store.
    const QSignalBlocker quiet(ui->spinSpindleSpeed);
    ui->spinSpindleSpeed->setValue(
        int(storedNumber(settings, storednumbers::spindleSpeed, ControlParams().spindleSpeed)));
}

void SpindlePanel::writeSpeed(QSettings &settings) const
{
    settings.setValue(storednumbers::spindleSpeed.key, ui->spinSpindleSpeed->value());
}

void SpindlePanel::setCoolant(bool flood, bool mist)
{
    // The click has already toggled the button. Drawing the board's state first puts it back; the
    // values asked for were passed in as arguments, so this does not alter them.
    showState();
    requests_->send(&WorkerRequests::setCoolant, flood, mist);
}

void SpindlePanel::takeFeatures(const BoardFeatures &features)
{
    features_ = features;
    // An explicit hide: the layout does not bring them back.
    ui->btnMist->setVisible(features.mist);
    ui->labelLaserMode->setVisible(features.laserMode);
    // Just the label differs in laser mode: the button still sends direction -1.
    ui->btnSpindleCcw->setText(features.laserMode ? tr("Laser M4") : tr("CCW M4"));
    showState();
}

void SpindlePanel::showStatus(const MachineStatus &status)
{
    // A report without a field leaves its last value standing rather than clearing it, so the
    // display does not fall back to the parser state between reports.
    if (status.accessories)
        running_ = status.accessories;
    if (status.spindleSpeed)
        speed_ = status.spindleSpeed;
    if (status.accessories || status.spindleSpeed)
        showState();
}

void SpindlePanel::showParserState(const SpindleState &state)
{
    parser_ = state;
    showState();
}

void SpindlePanel::clearBoard()
{
    parser_ = SpindleState();
    running_.reset();
    speed_.reset();
    // Comes after the resets because it draws the state, and before the labels are cleared because
    // that drawing writes texts into them. The other way round, a board that has gone would still
    // have a spindle and coolant state on show.
    takeFeatures(BoardFeatures());
    ui->labelSpindleState->clear();
    ui->labelCoolantState->clear();
}

SpindleState SpindlePanel::shownState() const
{
    // The reports' accessories are what runs now; the parser state what was asked.
    SpindleState state = parser_;
    // Once accessories have been reported they replace the parser's direction and coolant
    // entirely. "SF" gives clockwise with flood on and mist off, and a text with neither S nor C
    // means stopped, even if the parser state says M3.
    if (running_) {
        state.direction = running_->contains(QLatin1Char('S'))   ? 1
                          : running_->contains(QLatin1Char('C')) ? -1
                                                                 : 0;
        state.flood = running_->contains(QLatin1Char('F'));
        state.mist = running_->contains(QLatin1Char('M'));
    }
    // Falls back on its own, apart from the accessories: a reported direction can stand beside the
    // parser's speed until a report brings one.
    state.speed = speed_.value_or(parser_.speed);
    return state;
}

void SpindlePanel::showState()
{
    const SpindleState state = shownState();
    // Rounded to a whole number for display: 11999.6 reads as 12000.
    const QString speed = QString::number(state.speed, 'f', 0);
    ui->labelSpindleState->setText(state.direction == 0 ? tr("Stopped (M5)")
                                   : state.direction > 0
                                       ? tr("Clockwise (M3) S%1").arg(speed)
                                       : tr("Counter-clockwise (M4) S%1").arg(speed));
    QStringList coolant;
    if (state.mist)
        coolant << QStringLiteral("M7");
    if (state.flood)
        coolant << QStringLiteral("M8");
    ui->labelCoolantState->setText(coolant.isEmpty() ? tr("Off (M9)")
                                                     : tr("On (%1)").arg(coolant.join(' ')));
    // setChecked() emits toggled, so both buttons are kept quiet while they follow the board.
    const QSignalBlocker quietFlood(ui->btnFlood);
    const QSignalBlocker quietMist(ui->btnMist);
    ui->btnFlood->setChecked(state.flood);
    ui->btnMist->setChecked(state.mist);
}
