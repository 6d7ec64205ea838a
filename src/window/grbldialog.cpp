#include "window/grbldialog.h"

#include "common/log.h"
#include "link/gcode.h"
#include "link/grblprotocol.h"
#include "ui_grbldialog.h"

#include <QFont>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidgetItem>

namespace {

// Reply ids of the worker's sendGcodeAndGetResult.
constexpr int listingRequestId = 1;
constexpr int settingWriteId = 2;

// The worker turns this into the listing request that suits the board's version.
const QString listingRequest = QString::fromLatin1(grbl::settingsQueryOlder);

// One listed setting: "$" number "=" value "(" description ")".
const QRegularExpression settingLine(QStringLiteral("\\$") +
                                     QString::fromLatin1(grbl::settingsLinePattern));

constexpr int valueColumn = 0;
constexpr int itemColumn = 1;

} // namespace

GrblDialog::GrblDialog(QWidget *parent, QObject *gcode)
    : QDialog(parent)
    , gcode(gcode)
    , ui(new Ui::GrblDialog)
{
    ui->setupUi(this);

    connect(ui->btnCancel, &QPushButton::clicked, this, &GrblDialog::Cancel);
    connect(ui->btnOk, &QPushButton::clicked, this, &GrblDialog::Ok);
    // To the worker's thread and back, both queued.
    if (auto *worker = qobject_cast<GCode *>(gcode)) {
        connect(this, &GrblDialog::sendGcodeAndGetResult, worker, &GCode::sendGcodeAndGetResult);
        connect(worker, &GCode::gcodeResult, this, &GrblDialog::gcodeResult);
    }

    // Nothing to apply or close on until the listing is in.
    ui->btnOk->setEnabled(false);
    ui->btnCancel->setEnabled(false);

    ui->table->setHorizontalHeaderLabels({tr("Value"), tr("Item")});
    // The value column is sized to its contents once filled and the description
    // column takes the rest: a stretched value column would cut the descriptions.
    ui->table->verticalHeader()->hide();
    ui->table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->table->setShowGrid(true);
}

GrblDialog::~GrblDialog()
{
    delete ui;
}

void GrblDialog::requestSettings()
{
    emit sendGcodeAndGetResult(listingRequestId, listingRequest);
}

void GrblDialog::gcodeResult(int id, QString result)
{
    if (id != listingRequestId)
        return;

    // Refilling must not mark rows as edited.
    disconnect(ui->table, &QTableWidget::cellChanged, this, &GrblDialog::changeValues);

    readValues.clear();
    settingNumbers.clear();
    changed.clear();
    ui->table->setRowCount(0);
    ui->table->setColumnCount(2);

    if (result.isEmpty()) {
        settingCount = 0;
        ui->btnOk->setEnabled(true);
        ui->btnCancel->setEnabled(true);
        return;
    }

    QFont valueFont(QStringLiteral("Tahoma"), 10, QFont::Black);
    QFont itemFont(QStringLiteral("Tahoma"), 10);

    int row = 0;
    QRegularExpressionMatchIterator it = settingLine.globalMatch(result);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        ui->table->insertRow(row);

        auto *value = new QTableWidgetItem(match.captured(2));
        value->setFont(valueFont);
        ui->table->setItem(row, valueColumn, value);

        auto *item = new QTableWidgetItem(match.captured(3));
        item->setFlags(Qt::NoItemFlags);
        item->setFont(itemFont);
        ui->table->setItem(row, itemColumn, item);

        readValues.append(match.captured(2));
        settingNumbers.append(match.captured(1));
        changed.append(false);
        ++row;
    }
    settingCount = row;

    ui->table->resizeColumnsToContents();
    ui->table->setColumnWidth(valueColumn, ui->table->columnWidth(valueColumn) + 10);

    connect(ui->table, &QTableWidget::cellChanged, this, &GrblDialog::changeValues);

    ui->btnOk->setEnabled(true);
    ui->btnCancel->setEnabled(true);
}

void GrblDialog::changeValues(int row, int col)
{
    Q_UNUSED(col)
    if (row < 0 || row >= settingCount)
        return;
    const QTableWidgetItem *value = ui->table->item(row, valueColumn);
    const QString text = value ? value->text() : QString();
    // A row once marked stays marked, even when edited back to its read value.
    if (text != readValues.at(row) && !text.isEmpty())
        changed[row] = true;
}

void GrblDialog::Ok()
{
    for (int row = 0; row < settingCount; ++row) {
        if (!changed.at(row))
            continue;
        const QString value = ui->table->item(row, valueColumn)->text();
        // A line end inside the value would reach the board as a second command.
        if (value.contains(QChar('\r')) || value.contains(QChar('\n'))) {
            logWarn("Setting $%s not written: its value holds a line end",
                    qPrintable(settingNumbers.at(row)));
            continue;
        }
        emit sendGcodeAndGetResult(settingWriteId, "$" + settingNumbers.at(row) + "=" + value +
                                                       QChar(grbl::lineTerminator));
    }
    close();
}

void GrblDialog::Cancel()
{
    close();
}
