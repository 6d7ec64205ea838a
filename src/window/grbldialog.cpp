/*
 * Fills a table from the worker's settings listing, notes which values the operator edits, and
 * sends those back once all of them suit their settings. Table rows and the entries of rows are
 * filled together, so one index serves both. A round of writes starts in Ok, which enters the
 * numbers in pendingWrites; settingWritten strikes off each answered one, and finishWrites closes
 * the dialog or leaves it open with the refused rows marked. The table's cellChanged signal sets
 * the changed flag, so code that alters cells itself must keep that signal from changeValues.
 */
#include "window/grbldialog.h"

#include "link/gcode.h"
#include "link/settingslisting.h"
#include "link/workerrequests.h"
#include "ui_grbldialog.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

constexpr int numberColumn = 0;
constexpr int valueColumn = 1;
constexpr int descriptionColumn = 2;

const QColor problemColour(Qt::red);

} // namespace

GrblDialog::GrblDialog(QWidget *parent, WorkerRequests &requests)
    : QDialog(parent)
    , ui(new Ui::GrblDialog)
    , requests(requests)
{
    ui->setupUi(this);

    connect(ui->btnCancel, &QPushButton::clicked, this, &GrblDialog::Cancel);
    connect(ui->btnOk, &QPushButton::clicked, this, &GrblDialog::Ok);
    // The worker's answers, queued from its thread.
    connect(requests.worker(), &GCode::settingsListed, this, &GrblDialog::showSettings);
    connect(requests.worker(), &GCode::settingWritten, this, &GrblDialog::settingWritten);

    // Nothing to apply or close on until the listing is in.
    ui->btnOk->setEnabled(false);
    ui->btnCancel->setEnabled(false);

    ui->table->setHorizontalHeaderLabels({QStringLiteral("$N"), tr("Value"), tr("Description")});
    // The number and value columns are sized to their contents once filled and the
    // description column takes the rest: a stretched value column would cut the
    // descriptions.
    ui->table->verticalHeader()->hide();
    ui->table->setShowGrid(true);
}

GrblDialog::~GrblDialog()
{
    delete ui;
}

void GrblDialog::requestSettings()
{
    requests.send(&WorkerRequests::listSettings);
}

// Each listing starts over: edits, marks and outstanding writes of the one before are dropped, and
// an answer to such a write is then ignored by settingWritten.
void GrblDialog::showSettings(QList<BoardSetting> settings)
{
    // Refilling must not mark rows as edited.
    disconnect(ui->table, &QTableWidget::cellChanged, this, &GrblDialog::changeValues);

    rows.clear();
    pendingWrites.clear();
    refusals = 0;
    ui->labelMessage->clear();
    ui->table->setRowCount(0);

    const QFont valueFont(QStringLiteral("Tahoma"), 10, QFont::Black);
    const QFont itemFont(QStringLiteral("Tahoma"), 10);

    for (const BoardSetting &setting : settings) {
        const int row = ui->table->rowCount();
        ui->table->insertRow(row);

        auto *number = new QTableWidgetItem(QStringLiteral("$%1").arg(setting.number));
        // The number and description cells lack the editable flag; the value cell keeps the
        // default flags, so it alone can be edited.
        number->setFlags(Qt::ItemIsEnabled);
        number->setFont(itemFont);
        ui->table->setItem(row, numberColumn, number);

        auto *value = new QTableWidgetItem(setting.value);
        value->setFont(valueFont);
        ui->table->setItem(row, valueColumn, value);

        auto *description = new QTableWidgetItem(setting.description);
        description->setFlags(Qt::NoItemFlags);
        description->setFont(itemFont);
        ui->table->setItem(row, descriptionColumn, description);

        rows.append(Row{setting, false, QString()});
    }

    ui->table->resizeColumnsToContents();
    ui->table->setColumnWidth(valueColumn, ui->table->columnWidth(valueColumn) + 10);

    connect(ui->table, &QTableWidget::cellChanged, this, &GrblDialog::changeValues);

    ui->btnOk->setEnabled(true);
    ui->btnCancel->setEnabled(true);
}

// Blanks around the value are cut, so " 250 " is compared, checked and sent as "250"; a cell
// without an item reads as empty.
QString GrblDialog::editedValue(int row) const
{
    const QTableWidgetItem *value = ui->table->item(row, valueColumn);
    return value ? value->text().trimmed() : QString();
}

// Marks a row when its text is not empty and differs from the value last listed or written: with
// 250 listed, "300" marks it, while "250 " or an emptied cell does not.
void GrblDialog::changeValues(int row, int col)
{
    if (col != valueColumn || row < 0 || row >= rows.size())
        return;
    const QString text = editedValue(row);
    // A row once marked changed stays so, even when edited back to its read value.
    if (text != rows.at(row).setting.value && !text.isEmpty())
        rows[row].changed = true;
}

// The cell text is built from the stored description, not from what the cell shows, so a second
// mark replaces the first problem instead of adding to it.
void GrblDialog::markRow(int row, const QString &problem)
{
    rows[row].problem = problem;
    const QString &description = rows.at(row).setting.description;
    QTableWidgetItem *value = ui->table->item(row, valueColumn);
    QTableWidgetItem *text = ui->table->item(row, descriptionColumn);
    // Marking is no edit of the value.
    const QSignalBlocker quiet(ui->table);
    text->setText(description.isEmpty() ? problem
                                        : QStringLiteral("%1 \u2014 %2").arg(description, problem));
    text->setForeground(problemColour);
    value->setForeground(problemColour);
    value->setToolTip(problem);
}

void GrblDialog::clearMark(int row)
{
    if (rows.at(row).problem.isEmpty())
        return;
    rows[row].problem.clear();
    const QSignalBlocker quiet(ui->table);
    QTableWidgetItem *value = ui->table->item(row, valueColumn);
    QTableWidgetItem *text = ui->table->item(row, descriptionColumn);
    text->setText(rows.at(row).setting.description);
    // A null value removes the item's own colour, so the cell is drawn in the table's normal text
    // colour again.
    text->setData(Qt::ForegroundRole, QVariant());
    value->setData(Qt::ForegroundRole, QVariant());
    value->setToolTip(QString());
}

void GrblDialog::Ok()
{
    // Every changed value is checked first; nothing is written while one is wrong.
    QList<int> toWrite;
    bool unsuitable = false;
    for (int row = 0; row < rows.size(); ++row) {
        if (!rows.at(row).changed)
            continue;
        const QString value = editedValue(row);
        // The loop goes on past a wrong value, so one press marks all the unsuitable ones and
        // clears the marks of changed values that now fit.
        if (settingValueFits(rows.at(row).setting.kind, value)) {
            clearMark(row);
            toWrite << row;
            continue;
        }
        unsuitable = true;
        switch (rows.at(row).setting.kind) {
        case SettingKind::Boolean:
            markRow(row, tr("%1 is not 0 or 1").arg(value));
            break;
        case SettingKind::Mask:
            markRow(row, tr("%1 is not a whole number from 0 to 255").arg(value));
            break;
        case SettingKind::Number:
            markRow(row, tr("%1 is not a number").arg(value));
            break;
        case SettingKind::Text:
            markRow(row, tr("%1 holds characters the board would take as commands").arg(value));
            break;
        }
    }
    if (unsuitable) {
        ui->labelMessage->setText(tr("Nothing was written: the marked values do not suit their "
                                     "settings."));
        return;
    }
    if (toWrite.isEmpty()) {
        close();
        return;
    }

    ui->labelMessage->clear();
    // Stays off until the round ends, so a second press cannot send the same values again.
    ui->btnOk->setEnabled(false);
    refusals = 0;
    // The numbers go in before the first request, since an answer that comes inside send is
    // ignored unless its number is already here.
    for (int row : toWrite)
        pendingWrites.insert(rows.at(row).setting.number);
    // A worker on this thread answers inside the request.
    sendingWrites = true;
    for (int row : toWrite)
        requests.send(&WorkerRequests::writeSetting, rows.at(row).setting.number, editedValue(row));
    sendingWrites = false;
    // Answers given inside the requests have emptied the set by now, and the round ends here.
    // Queued ones are still outstanding, and the last of them ends it in settingWritten.
    if (pendingWrites.isEmpty())
        finishWrites();
}

void GrblDialog::settingWritten(int number, QString value, bool accepted, QString message)
{
    if (!pendingWrites.remove(number))
        return;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).setting.number != number)
            continue;
        if (accepted) {
            // The written value becomes the one later edits are compared with. A refused row keeps
            // its changed flag instead, so the next Ok checks and sends it again.
            rows[row].setting.value = value;
            rows[row].changed = false;
            clearMark(row);
        } else {
            ++refusals;
            markRow(row, message);
        }
        break;
    }
    // While Ok is still sending, an empty set may only mean that the answers so far are in, so the
    // end is left to Ok.
    if (pendingWrites.isEmpty() && !sendingWrites)
        finishWrites();
}

void GrblDialog::finishWrites()
{
    // With three values written and one refused, the dialog stays open and the next Ok sends just
    // that one, unless more were edited.
    if (refusals == 0) {
        close();
        return;
    }
    ui->labelMessage->setText(tr("The board refused the marked values; the others were written."));
    ui->btnOk->setEnabled(true);
}

void GrblDialog::Cancel()
{
    close();
}
