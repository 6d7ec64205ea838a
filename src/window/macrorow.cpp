/*
 * Keeps one button for each macro and passes a click on as a signal carrying that macro. The
 * buttons are rebuilt whenever the macros change, so the enabled state is remembered in run_ and
 * given to the new ones.
 */
#include "window/macrorow.h"

#include "ui_macrorow.h"

#include <QPushButton>

MacroRow::MacroRow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MacroRow)
{
    ui->setupUi(this);
    connect(ui->btnEditMacros, &QPushButton::clicked, this, &MacroRow::editAsked);
}

MacroRow::~MacroRow()
{
    delete ui;
}

void MacroRow::applyControls(const Controls &controls)
{
    run_ = controls.run;
    for (QPushButton *b : std::as_const(buttons_))
        b->setEnabled(run_);
}

void MacroRow::showMacros(const QList<Macro> &macros)
{
    // Deleting a button also takes it out of the layout.
    qDeleteAll(buttons_);
    buttons_.clear();
    macros_ = macros;
    for (const Macro &m : macros) {
        auto *button = new QPushButton(m.name, this);
        button->setObjectName(QStringLiteral("btnMacro%1").arg(buttons_.size() + 1));
        button->setToolTip(m.lines.join(QLatin1Char('\n')));
        // As the window's other buttons: no keyboard focus, so no key presses it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(run_);
        // The macro is captured by value, since the loop's reference does not outlive this call.
        connect(button, &QPushButton::clicked, this, [this, m] { emit runAsked(m); });
        ui->layoutMacroButtons->addWidget(button);
        buttons_ << button;
    }
}
