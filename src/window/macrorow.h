#pragma once

#include "window/macros.h"

#include <QList>
#include <QWidget>

class QPushButton;

namespace Ui {
class MacroRow;
}

// The row of the operator's macro buttons, one a macro, and the way to edit
// them. A press asks the window to run the macro, which sends its lines as typed
// commands (and asks first where the macro says so); the editing is the window's
// dialog too.
class MacroRow : public QWidget
{
    Q_OBJECT

public:
    explicit MacroRow(QWidget *parent = nullptr);
    ~MacroRow() override;

    // This panel's part of a row of the window's control-state table.
    struct Controls
    {
        bool run; // the macro buttons
    };
    void applyControls(const Controls &controls);

    // A button for each macro, in order.
    void showMacros(const QList<Macro> &macros);
    const QList<Macro> &macros() const { return macros_; }

signals:
    void runAsked(Macro macro);
    void editAsked();

private:
    Ui::MacroRow *ui;
    QList<Macro> macros_;
    QList<QPushButton *> buttons_;
    bool run_ = false;
};
