/*
 * Builds a message box from a Question, runs it modally and hands back the button that closed it.
 * Building is apart from running, so a box can be had from messageBox() without blocking in
 * exec().
 */
#include "window/questionasker.h"

#include <QDialog>

QMessageBox::StandardButton MessageBoxAsker::ask(QWidget *parent, const Question &question)
{
    const std::unique_ptr<QMessageBox> box = messageBox(parent, question);
    // The box holds standard buttons alone, so exec() returns a StandardButton value and the cast
    // is exact.
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

int MessageBoxAsker::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

std::unique_ptr<QMessageBox> MessageBoxAsker::messageBox(QWidget *parent, const Question &question)
{
    auto box = std::make_unique<QMessageBox>(question.icon, QString(), question.text,
                                             question.buttons, parent);
    if (!question.detail.isEmpty())
        box->setInformativeText(question.detail);
    if (question.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(question.defaultButton);
    if (question.escapeButton != QMessageBox::NoButton)
        box->setEscapeButton(question.escapeButton);
    return box;
}
