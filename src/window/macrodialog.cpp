/*
 * Edits a working copy of the macros, one at a time. The fields belong to the macro at chosen_,
 * and are written back there before another row is shown, so chosen_ must be -1 whenever the list
 * has been rearranged under fields that still show the old row. Nothing reaches the caller until
 * it asks for macros().
 */
#include "window/macrodialog.h"

#include "ui_macrodialog.h"

#include <QSignalBlocker>

MacroDialog::MacroDialog(QWidget *parent, const QList<Macro> &macros)
    : QDialog(parent)
    , ui(new Ui::MacroDialog)
    , macros_(macros)
{
    ui->setupUi(this);
    connect(ui->listMacros, &QListWidget::currentRowChanged, this, &MacroDialog::choose);
    connect(ui->btnAddMacro, &QPushButton::clicked, this, &MacroDialog::add);
    connect(ui->btnRemoveMacro, &QPushButton::clicked, this, &MacroDialog::remove);
    connect(ui->btnMacroUp, &QPushButton::clicked, this, &MacroDialog::moveUp);
    // The list follows the name as it is typed.
    connect(ui->editMacroName, &QLineEdit::textEdited, this, [this](const QString &name) {
        if (QListWidgetItem *item = ui->listMacros->currentItem())
            item->setText(name);
    });
    showList();
    ui->listMacros->setCurrentRow(macros_.isEmpty() ? -1 : 0);
    // With no macros the row stays -1 and no signal comes, so this call is what empties and
    // disables the fields.
    choose(ui->listMacros->currentRow());
}

MacroDialog::~MacroDialog()
{
    delete ui;
}

QList<Macro> MacroDialog::macros() const
{
    // Works on a copy, with the fields laid over the chosen macro, so edits not yet written back
    // are included.
    QList<Macro> all = macros_;
    if (chosen_ >= 0 && chosen_ < int(all.size()))
        all[chosen_] = edited();
    QList<Macro> kept;
    for (Macro m : all) {
        for (QString &line : m.lines)
            line = line.trimmed();
        // Comes after the trimming so that blank lines go too: "G0 X0 ", "  " and "" leave just
        // "G0 X0".
        m.lines.removeAll(QString());
        if (!m.name.isEmpty() && !m.lines.isEmpty())
            kept << m;
    }
    return kept;
}

Macro MacroDialog::edited() const
{
    Macro m;
    m.name = ui->editMacroName->text().trimmed();
    m.lines = ui->editMacroLines->toPlainText().split(QLatin1Char('\n'));
    m.confirm = ui->chkMacroConfirm->isChecked();
    return m;
}

void MacroDialog::keepEdits()
{
    if (chosen_ >= 0 && chosen_ < int(macros_.size()))
        macros_[chosen_] = edited();
}

void MacroDialog::choose(int row)
{
    // Must run while chosen_ still names the row the fields were filled from.
    keepEdits();
    chosen_ = row;
    const bool any = row >= 0 && row < int(macros_.size());
    const Macro m = any ? macros_[row] : Macro();
    ui->editMacroName->setText(m.name);
    ui->editMacroLines->setPlainText(m.lines.join(QLatin1Char('\n')));
    ui->chkMacroConfirm->setChecked(m.confirm);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->editMacroName, ui->editMacroLines,
                                                       ui->chkMacroConfirm, ui->btnRemoveMacro})
        w->setEnabled(any);
    ui->btnMacroUp->setEnabled(any && row > 0);
}

void MacroDialog::add()
{
    keepEdits();
    Macro m;
    m.name = tr("Macro %1").arg(macros_.size() + 1);
    macros_ << m;
    chosen_ = -1;
    showList();
    ui->listMacros->setCurrentRow(int(macros_.size()) - 1);
    ui->editMacroLines->setFocus();
}

void MacroDialog::remove()
{
    if (chosen_ < 0 || chosen_ >= int(macros_.size()))
        return;
    macros_.removeAt(chosen_);
    // The macro that slides into the gap is chosen next, or the new last one: removing row 2 of
    // three gives min(2, 1) = 1, and removing the only one gives -1.
    const int next = std::min(chosen_, int(macros_.size()) - 1);
    // The fields still show the removed macro; with the old index, choose would write it over its
    // successor.
    chosen_ = -1;
    showList();
    ui->listMacros->setCurrentRow(next);
    // Needed when next is -1, as the row then does not change and no signal calls it.
    choose(next);
}

void MacroDialog::moveUp()
{
    // Stores the fields first, so the typed text moves with its macro.
    keepEdits();
    if (chosen_ <= 0 || chosen_ >= int(macros_.size()))
        return;
    const int to = chosen_ - 1;
    macros_.swapItemsAt(chosen_, to);
    // The old index now holds the neighbour, which the fields would overwrite.
    chosen_ = -1;
    showList();
    ui->listMacros->setCurrentRow(to);
}

void MacroDialog::showList()
{
    // Clearing the list would otherwise signal a row change and run choose halfway through the
    // rebuild.
    const QSignalBlocker quiet(ui->listMacros);
    ui->listMacros->clear();
    for (const Macro &m : std::as_const(macros_))
        ui->listMacros->addItem(m.name);
}
