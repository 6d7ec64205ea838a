// The typed-command field of the main window: a command goes out only on Return
// or Send, and only while the worker is idle; otherwise the text waits in the
// field. A real-time request typed alone ("!", "~", "?") goes at once. Up and Down recall the
// commands sent before, which the settings store keeps between runs.

#include "window/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/linetext.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>

namespace {

constexpr int historyLimit = 100;

} // namespace

void MainWindow::setUpCommandField()
{
    // Up and Down reach the window's filter of the application's events (eventFilter)
    // before the combo box or its line edit could act on them.
    ui->comboCommand->setMaxCount(historyLimit);
    while (commandHistory.size() > historyLimit)
        commandHistory.removeFirst();
    historyCursor = int(commandHistory.size());
    fillCommandList();
}

// The drop-down offers the history too, newest first.
void MainWindow::fillCommandList()
{
    QComboBox *box = ui->comboCommand;
    const QString text = box->currentText();
    box->clear();
    for (auto it = commandHistory.crbegin(); it != commandHistory.crend(); ++it)
        box->addItem(*it);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void MainWindow::sendTypedCommand()
{
    const QString command = ui->comboCommand->currentText().trimmed();
    if (command.isEmpty())
        return;
    // "!", "~" or "?" alone is the operator asking for a hold, a resume or a report:
    // the board takes that byte at once, whatever is running, so it does not wait.
    if (linetext::isRealTimeRequest(command)) {
        rememberCommand(command);
        ui->comboCommand->setEditText(QString());
        sendRealtime(command.at(0).toLatin1());
        return;
    }
    if (!commandSendAllowed()) {
        statusBar()->showMessage(busyNotice());
        return;
    }
    rememberCommand(command);
    ui->comboCommand->setEditText(QString());
    requestWorker([&] { emit sendManualCommand(command); });
}

QString MainWindow::busyNotice()
{
    return tr("The board is busy: the command stays in the field until you send it again.");
}

void MainWindow::rememberCommand(const QString &command)
{
    if (commandHistory.isEmpty() || commandHistory.last() != command)
        commandHistory.append(command);
    while (commandHistory.size() > historyLimit)
        commandHistory.removeFirst();
    historyCursor = int(commandHistory.size());
    commandDraft.clear();
    fillCommandList();
}

void MainWindow::recallCommand(int step)
{
    const int end = int(commandHistory.size());
    const int next = historyCursor + step;
    if (next < 0 || next > end)
        return;
    if (historyCursor == end)
        commandDraft = ui->comboCommand->currentText();
    historyCursor = next;
    ui->comboCommand->setEditText(next == end ? commandDraft : commandHistory.at(next));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The release of a held jog's key ends it wherever the focus has gone since.
        if (type == QEvent::KeyRelease && !key->isAutoRepeat() && key->key() == heldJog.source)
            endHeldJog(heldJog.source);
        if (takesMachineKeys(watched) && machineKey(key))
            return true;
    }
    const bool commandField =
        watched == ui->comboCommand || watched == ui->comboCommand->lineEdit();
    if (commandField && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            recallCommand(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
