#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QDialog;
class QWidget;

// A question the window puts to the operator, or a notice with OK alone.
struct Question
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString detail; // below the text, smaller
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // What Return and Escape answer; NoButton leaves the box's own choice.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};

// Where the window waits for the operator: its questions and notices, and its
// own dialogs (options, board settings, about). The window takes one at its start,
// so tests answer it directly instead of racing a dialog's exec().
class QuestionAsker
{
public:
    virtual ~QuestionAsker() = default;
    // The button the operator answered with.
    virtual QMessageBox::StandardButton ask(QWidget *parent, const Question &question) = 0;
    // Runs the dialog until the operator closes it; its result (QDialog::Accepted
    // or Rejected).
    virtual int runDialog(QDialog &dialog) = 0;
};

// Asks in a message box and runs the dialogs modally.
class MessageBoxAsker : public QuestionAsker
{
public:
    QMessageBox::StandardButton ask(QWidget *parent, const Question &question) override;
    int runDialog(QDialog &dialog) override;

    // The box ask() runs.
    static std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const Question &question);
};
