// The machine keys of the main window and the jog that runs while a key or a jog
// button is held. The arrow keys jog X and Y, Page Up and Page Down jog Z, Space
// holds and Shift+Space resumes, whatever widget of the window has the focus,
// except a field being edited, which keeps its keys. With "continuous" chosen a
// press starts a jog and its release stops it: a 1.1 board takes one long "$J="
// jog that the release cancels; older boards take short steps, each once the
// worker is idle again, until the release. Without it a press is one step of the
// chosen size, as the jog buttons give. Auto-repeated presses and releases of a
// held key are ignored, so holding a key is one press and one release.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/gcode.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

struct JogKey
{
    int key;
    char axis;
    int direction;
};
constexpr JogKey jogKeys[] = {
    {Qt::Key_Right, 'X', 1}, {Qt::Key_Left, 'X', -1},  {Qt::Key_Up, 'Y', 1},
    {Qt::Key_Down, 'Y', -1}, {Qt::Key_PageUp, 'Z', 1}, {Qt::Key_PageDown, 'Z', -1},
};

// Boards that cannot cancel a jog step while the key is held, each step what the
// jog rate covers in this time, so that the machine stops soon after the release.
constexpr double heldStepMinutes = 0.2 / 60;

// The jog buttons as sources of a held jog: below every key code.
constexpr int firstButtonSource = -1;

} // namespace

void MainWindow::connectHeldJogButtons()
{
    struct JogButton
    {
        QPushButton *button;
        char axis;
        int direction;
    };
    const JogButton buttons[] = {
        {ui->IncXBtn, 'X', 1},  {ui->DecXBtn, 'X', -1}, {ui->IncYBtn, 'Y', 1},
        {ui->DecYBtn, 'Y', -1}, {ui->IncZBtn, 'Z', 1},  {ui->DecZBtn, 'Z', -1},
    };
    int source = firstButtonSource;
    for (const JogButton &b : buttons) {
        const char axis = b.axis;
        const int direction = b.direction;
        connect(b.button, &QPushButton::pressed, this, [this, axis, direction, source] {
            if (continuousJogChosen())
                startHeldJog(axis, direction, source);
        });
        connect(b.button, &QPushButton::released, this, [this, source] { endHeldJog(source); });
        --source;
    }
}

bool MainWindow::continuousJogChosen() const
{
    return ui->chkContinuousJog->isChecked();
}

bool MainWindow::axisInverted(char axis) const
{
    return axis == 'X' ? invX : axis == 'Y' ? invY : axis == 'Z' ? invZ : invC;
}

double MainWindow::heldStepLength(char axis) const
{
    const double rate = axis == 'Z' ? controlParams.zJogRate : controlParams.jogRate;
    // To a hundredth, in millimetres or inches alike.
    return std::max(0.01, std::round(rate * heldStepMinutes * 100) / 100);
}

bool MainWindow::takesMachineKeys(QObject *watched) const
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || widget->window() != this || !isActiveWindow())
        return false;
    // Typing goes to the field being edited, and so does a key sent to one.
    const auto editField = [](const QObject *o) {
        return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
               qobject_cast<const QComboBox *>(o) || qobject_cast<const QTextEdit *>(o) ||
               qobject_cast<const QPlainTextEdit *>(o);
    };
    return !editField(widget) && !editField(QApplication::focusWidget());
}

bool MainWindow::machineKey(QKeyEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space) {
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
            return false;
        if (press && !event->isAutoRepeat()) {
            if (modifiers == Qt::ShiftModifier)
                resume();
            else
                hold();
        }
        return true;
    }
    for (const JogKey &k : jogKeys) {
        if (k.key != event->key())
            continue;
        if (modifiers != Qt::NoModifier)
            return false;
        if (event->isAutoRepeat())
            return true;
        if (!press)
            endHeldJog(k.key);
        else if (continuousJogChosen())
            startHeldJog(k.axis, k.direction, k.key);
        else if (ui->tabAxis->isEnabled())
            stepAxis(k.axis, float(k.direction), axisInverted(k.axis), k.axis == 'Z');
        return true;
    }
    return false;
}

void MainWindow::startHeldJog(char axis, int direction, int source)
{
    if (heldJog.source != 0 || !ui->tabAxis->isEnabled())
        return;
    heldJog.source = source;
    heldJog.serial = ++heldJogSerial;
    heldJog.axis = axis;
    heldJog.direction = axisInverted(axis) ? -direction : direction;
    heldJog.cancellable = boardFeatures.jogCommand;
    if (!heldJog.cancellable) {
        sendHeldStep(heldJog.serial);
        return;
    }
    // Held before the request: a release that comes before the jog is on the line
    // keeps the worker from starting it.
    gcode->holdJog();
    const int dir = heldJog.direction;
    const double step = heldStepLength(axis);
    requestWorker([&] { emit jogContinuous(axis, dir, step); });
}

void MainWindow::sendHeldStep(int serial)
{
    if (heldJog.source == 0 || heldJog.serial != serial)
        return;
    // A board that went away or into an alarm ends the steps, held or not.
    if (!ui->tabAxis->isEnabled()) {
        heldJog = HeldJog();
        return;
    }
    const char axis = heldJog.axis;
    const int dir = heldJog.direction;
    const double step = heldStepLength(axis);
    requestWorker([&] { emit jogContinuous(axis, dir, step); });
    afterWorker([this, serial] { sendHeldStep(serial); });
}

void MainWindow::endHeldJog(int source)
{
    if (heldJog.source == 0 || heldJog.source != source)
        return;
    const bool cancel = heldJog.cancellable;
    heldJog = HeldJog();
    if (cancel)
        gcode->releaseJog();
}

void MainWindow::changeEvent(QEvent *event)
{
    // Its key release would go to another window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        endHeldJog(heldJog.source);
    QMainWindow::changeEvent(event);
}
