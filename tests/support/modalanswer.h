#pragma once

#include "window/filechooser.h"
#include "window/questionasker.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The window's modal dialogs answered by the test through the window's seams, so
// no test waits on a dialog's exec(). (Header only: the support library sits below
// the window's layer.)

// The file chooser: it gives the files queued for it, in order, and cancels once
// none is left; what it was offered is kept.
class ScriptedChooser : public FileChooser
{
public:
    QString chooseFile(QWidget *parent, const QString &, const QStringList &filters) override
    {
        ++asked;
        this->parent = parent;
        this->filters = filters;
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    QStringList files; // the answers still to give
    int asked = 0;
    QWidget *parent = nullptr;
    QStringList filters; // offered the last time
};

// The question asker. Questions take the answers queued for them, in order; once
// none is left, the escape button (a notice with OK alone: OK), as closing the box
// gives. NoButton as an answer stands for Return: the default button. The window's
// own dialogs go to onDialog, which answers them as the operator would; without
// one they are rejected.
class ScriptedAsker : public QuestionAsker
{
public:
    QMessageBox::StandardButton ask(QWidget *parent, const Question &question) override
    {
        asked << question;
        askedParent = parent;
        if (!answers.isEmpty()) {
            const QMessageBox::StandardButton answer = answers.takeFirst();
            return answer == QMessageBox::NoButton ? question.defaultButton : answer;
        }
        if (question.escapeButton != QMessageBox::NoButton)
            return question.escapeButton;
        return question.buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::NoButton;
    }

    int runDialog(QDialog &dialog) override
    {
        dialogsRun << QString::fromLatin1(dialog.metaObject()->className());
        dialogParent = dialog.parentWidget();
        if (onDialog)
            return onDialog(dialog);
        dialog.reject();
        return dialog.result();
    }

    QList<QMessageBox::StandardButton> answers;
    QList<Question> asked;
    QWidget *askedParent = nullptr;
    std::function<int(QDialog &)> onDialog;
    QStringList dialogsRun; // class names, in order
    QWidget *dialogParent = nullptr;
};
