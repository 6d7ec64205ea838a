/*
 * Takes a typed command from the field to the worker and keeps a history for recall. Sending goes
 * through send, which either hands the command on and remembers it or leaves the text where it is.
 * The history, the drop-down and the recall cursor change together: after each new command the
 * cursor stands at the end of the list, which means the draft. connectTo has to be called before
 * anything can be sent, because the requests and the status bar start out null.
 */
#include "window/commandfield.h"

#include "ui_commandfield.h"

#include "link/linetext.h"
#include "link/workerrequests.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>

namespace {

// Limits both the stored history and the drop-down, so each remembered command has a place in the
// list.
constexpr int historyLimit = 100;
const char *const historyKey = "commandHistory";

} // namespace

CommandField::CommandField(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CommandField)
{
    ui->setupUi(this);
    ui->comboCommand->setMaxCount(historyLimit);
    connect(ui->btnSendCommand, &QPushButton::clicked, this, &CommandField::send);
    connect(ui->comboCommand->lineEdit(), &QLineEdit::returnPressed, this, &CommandField::send);
    // Up and Down reach these filters before the combo box or its line edit could
    // act on them.
    ui->comboCommand->installEventFilter(this);
    ui->comboCommand->lineEdit()->installEventFilter(this);
}

CommandField::~CommandField()
{
    delete ui;
}

void CommandField::connectTo(WorkerRequests &requests, QStatusBar &statusBar)
{
    requests_ = &requests;
    statusBar_ = &statusBar;
}

void CommandField::applyControls(const Controls &controls)
{
    ui->comboCommand->setEnabled(controls.field);
    ui->labelCommand->setEnabled(controls.field);
    ui->btnSendCommand->setEnabled(controls.send);
    sendAllowed_ = controls.send;
    // Only this field's own notice is cleared; a message from another part of the window stays.
    if (controls.send && statusBar_ && statusBar_->currentMessage() == busyNotice())
        statusBar_->clearMessage();
}

void CommandField::readHistory(const QSettings &settings)
{
    history_ = settings.value(historyKey, QStringList()).toStringList();
    // A stored list may be longer than the limit; the oldest commands go first.
    while (history_.size() > historyLimit)
        history_.removeFirst();
    historyCursor_ = int(history_.size());
    fillCommandList();
}

void CommandField::writeHistory(QSettings &settings) const
{
    settings.setValue(historyKey, history_);
}

// The drop-down offers the history too, newest first.
void CommandField::fillCommandList()
{
    QComboBox *box = ui->comboCommand;
    // Clearing the box wipes what is being typed as well, so the text is put back at the end.
    const QString text = box->currentText();
    box->clear();
    for (auto it = history_.crbegin(); it != history_.crend(); ++it)
        box->addItem(*it);
    // A combo box selects the first item added to an empty list; this takes the selection off
    // again.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void CommandField::send()
{
    const QString command = ui->comboCommand->currentText().trimmed();
    if (command.isEmpty())
        return;
    // "!", "~" or "?" alone is the operator asking for a hold, a resume or a report:
    // the board takes that byte at once, whatever is running, so it does not wait.
    if (linetext::isRealTimeRequest(command)) {
        // Handled before the sendAllowed_ test, so a hold gets through while a job runs.
        rememberCommand(command);
        ui->comboCommand->setEditText(QString());
        requests_->realtime(command.at(0).toLatin1());
        return;
    }
    if (!sendAllowed_) {
        statusBar_->showMessage(busyNotice());
        return;
    }
    rememberCommand(command);
    ui->comboCommand->setEditText(QString());
    requests_->send(&WorkerRequests::sendManualCommand, command);
}

QString CommandField::busyNotice()
{
    return tr("The board is busy: the command stays in the field until you send it again.");
}

void CommandField::rememberCommand(const QString &command)
{
    // Only a direct repeat is left out: A, A is kept once, but A, B, A stays three entries.
    if (history_.isEmpty() || history_.last() != command)
        history_.append(command);
    while (history_.size() > historyLimit)
        history_.removeFirst();
    historyCursor_ = int(history_.size());
    draft_.clear();
    fillCommandList();
}

// With three commands the cursor rests at 3. Up saves the typed text as the draft and shows entry
// 2, the newest; Down returns to 3 and brings the draft back. A step past either end does nothing.
// Changes made to a recalled command are not kept when moving on.
void CommandField::recallCommand(int step)
{
    const int end = int(history_.size());
    const int next = historyCursor_ + step;
    if (next < 0 || next > end)
        return;
    if (historyCursor_ == end)
        draft_ = ui->comboCommand->currentText();
    historyCursor_ = next;
    ui->comboCommand->setEditText(next == end ? draft_ : history_.at(next));
}

bool CommandField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            recallCommand(key == Qt::Key_Up ? -1 : 1);
            // Swallowed even when there is nothing to recall, or the combo box would change its
            // own selection.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
