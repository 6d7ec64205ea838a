// The main window's traffic list and displays. What the worker reports arrives
// faster than a screen can show it (hundreds of lines a second during a job), so
// it is collected and shown on one tick at most about thirty times a second: the
// traffic lines in one batch, and only the latest progress, position, tool point
// and finished line (for the time left). The list keeps the newest lines only;
// the log file keeps them all.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "common/log.h"
#include "common/traffictext.h"
#include "window/positionreadout.h"

#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int refreshTickMs = 33;
// Lines the traffic list holds; older ones leave it as new ones come.
constexpr int trafficListLimit = 10000;
// Decimals of a position as the board reports it: millimetres, inches.
constexpr int mmDecimals = 3;
constexpr int inchDecimals = 4;

} // namespace

void MainWindow::appendTraffic(const QStringList &lines, const QString &prefix)
{
    bool any = false;
    for (const QString &raw : lines) {
        const QString line = cleanTrafficLine(raw);
        if (line.isEmpty())
            continue;
        pendingTraffic << prefix + line;
        logStatus("%s", qPrintable(pendingTraffic.last()));
        any = true;
    }
    if (any)
        scheduleRefresh();
}

void MainWindow::receiveList(QString msg)
{
    appendTraffic({msg}, QString());
}

void MainWindow::receiveListOut(QString msg)
{
    appendTraffic({msg}, QStringLiteral("> "));
}

void MainWindow::receiveListFull(QStringList list)
{
    appendTraffic(list, QString());
}

void MainWindow::receiveMsg(QString msg)
{
    if (msg.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(msg);
}

void MainWindow::updateCoordinates(Coord3D machineCoord, Coord3D workCoord)
{
    // Kept at once for the Z slider; shown on the next tick.
    this->machineCoord = machineCoord;
    this->workCoord = workCoord;
    coordinatesPending = true;
    scheduleRefresh();
}

void MainWindow::takeDoneLine(int line)
{
    pendingDoneLine = line;
    scheduleRefresh();
}

void MainWindow::showProgress(int percent)
{
    pendingProgress = percent;
    scheduleRefresh();
}

void MainWindow::showLivePoint(double x, double y, bool isMM)
{
    livePointX = x;
    livePointY = y;
    livePointMm = isMM;
    livePointPending = true;
    scheduleRefresh();
}

void MainWindow::scheduleRefresh()
{
    if (!refreshTimer->isActive())
        refreshTimer->start(refreshTickMs);
}

void MainWindow::refreshDisplays()
{
    refreshTimer->stop();
    flushTraffic();
    if (pendingProgress >= 0) {
        ui->progressFileSend->setValue(pendingProgress);
        pendingProgress = -1;
    }
    if (pendingDoneLine >= 0) {
        showTimeLeft(pendingDoneLine);
        pendingDoneLine = -1;
    }
    if (livePointPending) {
        ui->wgtVisualizer->setLivePoint(livePointX, livePointY, livePointMm);
        livePointPending = false;
    }
    if (coordinatesPending) {
        const bool four = controlParams.fourAxis;
        showPosition(ui->lcdWorkNumberX, workCoord.x);
        showPosition(ui->lcdWorkNumberY, workCoord.y);
        showPosition(ui->lcdWorkNumberZ, workCoord.z);
        showPosition(ui->lcdWorkNumberC, four ? workCoord.c : 0.0);
        showPosition(ui->lcdMachNumberX, machineCoord.x);
        showPosition(ui->lcdMachNumberY, machineCoord.y);
        showPosition(ui->lcdMachNumberZ, machineCoord.z);
        showPosition(ui->lcdMachNumberC, four ? machineCoord.c : 0.0);
        coordinatesPending = false;
    }
}

// The batch goes in with one insertion; the view follows the newest line only if
// it was showing the end and its slider is not held, and otherwise stays on the
// lines the operator reads.
void MainWindow::flushTraffic()
{
    if (pendingTraffic.isEmpty())
        return;
    QListWidget *list = ui->statusList;
    QScrollBar *bar = list->verticalScrollBar();
    const bool follow = !bar->isSliderDown() && bar->value() == bar->maximum();
    QListWidgetItem *top = follow ? nullptr : list->itemAt(0, 0);
    const int topRow = top ? list->row(top) : -1;

    list->addItems(pendingTraffic);
    pendingTraffic.clear();
    const int excess = list->count() - trafficListLimit;
    if (excess > 0)
        list->model()->removeRows(0, excess);

    if (follow)
        list->scrollToBottom();
    else if (excess > 0 && topRow >= 0)
        list->scrollToItem(list->item(std::max(0, topRow - excess)),
                           QAbstractItemView::PositionAtTop);
}

int MainWindow::positionDecimals() const
{
    return controlParams.useMMForManualCommands ? mmDecimals : inchDecimals;
}

void MainWindow::showPosition(QLCDNumber *lcd, double value) const
{
    const int decimals = positionDecimals();
    const PositionReadout readout = PositionReadout::of(value, decimals);
    lcd->display(readout.text);
    lcd->setToolTip(readout.overflow
                        ? tr("Too long for the display: %1").arg(value, 0, 'f', decimals)
                        : readout.text);
}
