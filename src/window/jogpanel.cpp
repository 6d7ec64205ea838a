// The jog panel of the main window: step moves of one axis, the zero buttons, and
// the Z slider, which predicts the Z it will reach and keeps that prediction in
// step with the machine by numbering each Z move it sends. Jogs queue behind a
// running command on the worker, in order.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/log.h"

namespace {

// The slider's middle; its offset runs from -40 to +40 positions.
constexpr int sliderMiddle = 40;
// One slider position is a millimetre, or a tenth of an inch.
constexpr float positionsPerInch = 10.0f;

} // namespace

void MainWindow::stepAxis(char axis, float sign, bool inv, bool zMove)
{
    // With continuous jogs chosen the X, Y and Z buttons jog while held instead.
    if (axis != 'C' && continuousJogChosen())
        return;
    const float step = ui->comboStep->currentText().toFloat();
    int number = 0;
    if (zMove)
        number = ++sliderZCount;
    requestWorker([&] { emit jogStep(axis, sign * step, inv, number); });
}

void MainWindow::incX()
{
    stepAxis('X', 1, invX, false);
}

void MainWindow::decX()
{
    stepAxis('X', -1, invX, false);
}

void MainWindow::incY()
{
    stepAxis('Y', 1, invY, false);
}

void MainWindow::decY()
{
    stepAxis('Y', -1, invY, false);
}

void MainWindow::incZ()
{
    stepAxis('Z', 1, invZ, true);
}

void MainWindow::decZ()
{
    stepAxis('Z', -1, invZ, true);
}

void MainWindow::incC()
{
    stepAxis('C', 1, invC, false);
}

void MainWindow::decC()
{
    stepAxis('C', -1, invC, false);
}

void MainWindow::zeroAxis(char axis)
{
    requestWorker([this, axis] { emit sendZeroAxis(axis); });
}

float MainWindow::zSliderOffset(int pos) const
{
    const int d = pos - sliderMiddle;
    return controlParams.useMMForManualCommands ? static_cast<float>(d) : d / positionsPerInch;
}

void MainWindow::zJogSliderPressed()
{
    zSliderHeld = true;
    if (workCoord.stopped && workCoord.sliderZCount == sliderZCount) {
        // The board has carried out the latest Z move and stands still.
        logInfo("Pressed and stopped\n");
        zSliderBase = workCoord.z;
    } else {
        logInfo("Pressed not stopped\n");
    }
}

void MainWindow::zJogSliderDisplay(int pos)
{
    const int d = pos - sliderMiddle;
    const float v = zSliderOffset(pos);
    const bool mm = controlParams.useMMForManualCommands;

    QString delta;
    if (d > 0)
        delta = mm ? QString::asprintf("+%d", d) : QString::asprintf("+%.1f", v);
    else if (d == 0)
        delta = QStringLiteral("0");
    else
        delta = mm ? QString::asprintf("%d", d) : QString::asprintf("%.1f", v);
    ui->currentZJogSliderDelta->setText(delta);

    const double predicted = zSliderBase + v;
    if (zSliderHeld) {
        ui->resultingZJogSliderPosition->setText(QString::asprintf("%.1f", predicted));
        if (mm)
            logInfo("Usr chg: pos=%d new=%d\n", d, static_cast<int>(predicted));
        else
            logInfo("Usr chg: pos=%.1f new=%.1f\n", v, predicted);
        return;
    }

    // Moved without a drag (keyboard, wheel, groove click): spring back, send nothing.
    ui->verticalSliderZJog->setValue(sliderMiddle);
    ui->currentZJogSliderDelta->setText(QStringLiteral("0"));
    if (mm)
        logInfo("Usr chg no slider: %d\n", d);
    else
        logInfo("Usr chg no slider: %.1f\n", v);
}

void MainWindow::zJogSliderReleased()
{
    logInfo("Released\n");
    if (!zSliderHeld)
        return;
    zSliderHeld = false;
    const int p = ui->verticalSliderZJog->value();
    ui->verticalSliderZJog->setValue(sliderMiddle);
    ui->currentZJogSliderDelta->setText(QStringLiteral("0"));
    if (p == sliderMiddle)
        return;
    const float v = zSliderOffset(p);
    zSliderBase += v;
    ++sliderZCount;
    requestWorker([&] { emit jogStep('Z', v, invZ, sliderZCount); });
}
