/*
 * Shows the board's active system in a list and sends the operator's choice of another as a
 * request. The list is enabled only when the control state allows a choice and the board has named
 * its system; these two facts arrive separately, in either order, and each is stored so that the
 * later one can complete the condition. The G92 label and button follow the offsets report alone.
 */
#include "window/worksystembox.h"

#include "ui_worksystembox.h"

#include "link/workerrequests.h"

#include <QSignalBlocker>

WorkSystemBox::WorkSystemBox(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WorkSystemBox)
{
    ui->setupUi(this);
    // Only the operator's choice is a request; the board's report sets the list quietly.
    connect(ui->comboWorkSystem, &QComboBox::activated, this, &WorkSystemBox::chooseSystem);
    connect(ui->btnClearG92, &QPushButton::clicked, this, [this] {
        if (requests_)
            requests_->send(&WorkerRequests::clearG92Offset);
    });
    clearBoard();
}

WorkSystemBox::~WorkSystemBox()
{
    delete ui;
}

void WorkSystemBox::connectTo(WorkerRequests &requests)
{
    requests_ = &requests;
}

void WorkSystemBox::applyControls(const Controls &controls)
{
    choose_ = controls.choose;
    // Clearing G92 needs no known system, so its button depends on choose_ alone.
    ui->comboWorkSystem->setEnabled(choose_ && known_);
    ui->btnClearG92->setEnabled(choose_);
}

void WorkSystemBox::chooseSystem(int system)
{
    if (requests_)
        requests_->send(&WorkerRequests::selectWorkSystem, system);
}

void WorkSystemBox::showWorkSystem(int system)
{
    const QSignalBlocker quiet(ui->comboWorkSystem);
    // The index is the system number, 0 for G54, so the list's entries must stand in that order.
    ui->comboWorkSystem->setCurrentIndex(system);
    known_ = true;
    ui->comboWorkSystem->setEnabled(choose_);
}

void WorkSystemBox::showOffsets(const WorkOffsets &offsets)
{
    const bool inForce = offsets.g92InForce();
    if (inForce) {
        const WorkOffsets::Axes &g = offsets.g92;
        ui->labelG92->setText(
            tr("G92 X%1 Y%2 Z%3").arg(g[0], 0, 'f', 3).arg(g[1], 0, 'f', 3).arg(g[2], 0, 'f', 3));
    }
    ui->labelG92->setVisible(inForce);
    ui->btnClearG92->setVisible(inForce);
}

void WorkSystemBox::clearBoard()
{
    known_ = false;
    const QSignalBlocker quiet(ui->comboWorkSystem);
    ui->comboWorkSystem->setCurrentIndex(0);
    ui->comboWorkSystem->setEnabled(false);
    // Default offsets take the same path as a report, so g92InForce() decides here too whether the
    // label and button show.
    showOffsets(WorkOffsets());
}
