#pragma once

#include "window/macros.h"

#include <QDialog>
#include <QList>

namespace Ui {
class MacroDialog;
}

// The small dialog that edits the macro buttons: a list of them, and for the one
// chosen its name, its lines and whether it asks before it sends them. The
// window keeps what it gives back once accepted.
class MacroDialog : public QDialog
{
    Q_OBJECT

public:
    MacroDialog(QWidget *parent, const QList<Macro> &macros);
    ~MacroDialog() override;

    // The macros as edited, without those that have no name or no line.
    QList<Macro> macros() const;

private:
    void choose(int row);
    // The macro the fields show; keepEdits puts it in the place of the one chosen.
    Macro edited() const;
    void keepEdits();
    void add();
    void remove();
    void moveUp();
    void showList();

    Ui::MacroDialog *ui;
    QList<Macro> macros_;
    int chosen_ = -1;
};
