/*
 * Keeps the last reported offsets, active system and units, and redraws the whole table from them
 * through fill() whenever one changes, so the reports may come in any order. Cell edits and
 * buttons only send requests; a new number shows once a later report brings it. Row numbers double
 * as system numbers, 0 for G54 to 5 for G59, and are sent as they are. connectTo() has to come
 * before a button is pressed.
 */
#include "window/workoffsetstable.h"

#include "ui_workoffsetstable.h"

#include "link/workerrequests.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

// Indexed by table column, so the order must match the header labels and the axis order of the
// offsets: column 2 is 'Z'.
const char axisLetters[] = "XYZC";
constexpr int columns = 4;

} // namespace

WorkOffsetsTable::WorkOffsetsTable(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WorkOffsetsTable)
{
    ui->setupUi(this);
    QTableWidget *t = ui->tableOffsets;
    t->setRowCount(RowCount);
    t->setColumnCount(columns);
    t->setHorizontalHeaderLabels(
        {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("C")});
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // fill() and cellEdited() use item() without a null check, so every cell needs its item first.
    // Doing it before cellChanged is connected keeps the creation from counting as edits.
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < columns; ++column)
            t->setItem(row, column, new QTableWidgetItem);
    connect(t, &QTableWidget::cellChanged, this, &WorkOffsetsTable::cellEdited);
    connect(t, &QTableWidget::itemSelectionChanged, this, &WorkOffsetsTable::updateButtons);
    connect(ui->btnMakeActive, &QPushButton::clicked, this, [this] {
        int system = 0;
        char axis = 0;
        if (selectedSystemAxis(system, axis))
            requests_->send(&WorkerRequests::selectWorkSystem, system);
    });
    connect(ui->btnZeroHere, &QPushButton::clicked, this, [this] {
        int system = 0;
        char axis = 0;
        if (!selectedSystemAxis(system, axis))
            return;
        // The final true tells this from clearing, which sends the same 0.0 with false. The signal
        // follows at once, without waiting for the board's answer.
        requests_->send(&WorkerRequests::writeWorkOffset, system, axis, 0.0, true);
        emit zeroedAtTheTool(axis);
    });
    connect(ui->btnClearOffset, &QPushButton::clicked, this, [this] {
        int system = 0;
        char axis = 0;
        if (selectedSystemAxis(system, axis))
            requests_->send(&WorkerRequests::writeWorkOffset, system, axis, 0.0, false);
    });
    connect(ui->btnReadOffsets, &QPushButton::clicked, this,
            [this] { requests_->send(&WorkerRequests::readWorkOffsets); });
    showFourthAxis(false);
    clearBoard();
}

WorkOffsetsTable::~WorkOffsetsTable()
{
    delete ui;
}

void WorkOffsetsTable::connectTo(WorkerRequests &requests)
{
    // Only the address is kept, so the requests object must outlive its use here.
    requests_ = &requests;
}

void WorkOffsetsTable::showFourthAxis(bool show)
{
    ui->tableOffsets->setColumnHidden(3, !show);
}

void WorkOffsetsTable::applyControls(const Controls &controls)
{
    edit_ = controls.edit;
    // Whether a cell can be edited is a flag on its item, so a changed edit_ takes effect only
    // through a refill.
    fill();
    updateButtons();
}

void WorkOffsetsTable::showOffsets(const WorkOffsets &offsets)
{
    offsets_ = offsets;
    fill();
}

void WorkOffsetsTable::showActiveSystem(int system)
{
    active_ = system;
    fill();
}

void WorkOffsetsTable::takeReportUnits(bool mm)
{
    mm_ = mm;
    fill();
}

void WorkOffsetsTable::clearBoard()
{
    offsets_.reset();
    active_.reset();
    fill();
}

void WorkOffsetsTable::fill()
{
    QTableWidget *t = ui->tableOffsets;
    // Setting an item's text, flags or font emits cellChanged; without this guard cellEdited()
    // would take the refill for typing and send the offsets back to the board.
    filling_ = true;
    QStringList names;
    // While active_ is empty it equals no n, so no system is marked. With active_ 2, the third row
    // reads "G56 (active)".
    for (int n = 0; n < WorkOffsets::systemCount; ++n)
        names << (active_ == n ? tr("G%1 (active)").arg(54 + n)
                               : QStringLiteral("G%1").arg(54 + n));
    names << QStringLiteral("G28") << QStringLiteral("G30") << QStringLiteral("G92")
          << tr("Tool length (TLO)");
    names << (offsets_ && !offsets_->probeTouched ? tr("Last probe (no contact)")
                                                  : tr("Last probe (PRB)"));
    t->setVerticalHeaderLabels(names);
    // Inches get one more digit because the unit is larger: 0.001 mm against 0.0001 in, which is
    // 0.00254 mm.
    const int decimals = mm_ ? 3 : 4;
    for (int row = 0; row < RowCount; ++row) {
        // Stays null while no offsets are known, which leaves the cells blank instead of showing a
        // false 0.000.
        const WorkOffsets::Axes *axes = nullptr;
        WorkOffsets::Axes toolLength{};
        if (offsets_) {
            if (row < G28)
                axes = &offsets_->systems[std::size_t(row)];
            else if (row == G28)
                axes = &offsets_->g28;
            else if (row == G30)
                axes = &offsets_->g30;
            else if (row == G92)
                axes = &offsets_->g92;
            else if (row == Probe)
                axes = &offsets_->probe;
            // The tool length is a single number, so it is put in the Z place of a local array
            // that the column loop can read like the other rows; its X, Y and C cells stay blank.
            toolLength[2] = offsets_->toolLength;
            if (row == ToolLength)
                axes = &toolLength;
        }
        for (int column = 0; column < columns; ++column) {
            QTableWidgetItem *item = t->item(row, column);
            const bool shown = axes && (row != ToolLength || column == 2);
            item->setText(shown ? QString::number((*axes)[std::size_t(column)], 'f', decimals)
                                : QString());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (row < G28 && edit_ && offsets_)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            QFont font = item->font();
            font.setBold(active_ == row);
            item->setFont(font);
        }
    }
    filling_ = false;
}

void WorkOffsetsTable::cellEdited(int row, int column)
{
    if (filling_ || row >= G28 || !requests_)
        return;
    bool number = false;
    // Read before fill() overwrites the typed text. Typing 12.5 in row 1, column 2 sends system 1,
    // axis 'Z', 12.5; text that is no number sends nothing and the old value returns.
    const double value = ui->tableOffsets->item(row, column)->text().toDouble(&number);
    // Until the board lists the change, the cell shows what it listed before.
    fill();
    if (number)
        requests_->send(&WorkerRequests::writeWorkOffset, row, axisLetters[column], value, false);
}

bool WorkOffsetsTable::selectedSystemAxis(int &system, char &axis) const
{
    const QList<QTableWidgetItem *> selected = ui->tableOffsets->selectedItems();
    // Only the first selected item counts. On false, system and axis are left untouched.
    if (selected.isEmpty() || selected.first()->row() >= G28)
        return false;
    system = selected.first()->row();
    axis = axisLetters[selected.first()->column()];
    return true;
}

void WorkOffsetsTable::updateButtons()
{
    int system = 0;
    char axis = 0;
    const bool chosen = edit_ && offsets_ && selectedSystemAxis(system, axis);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->btnMakeActive, ui->btnZeroHere, ui->btnClearOffset})
        w->setEnabled(chosen);
    ui->btnReadOffsets->setEnabled(edit_);
}
