/*
 * Answers a dialog from inside its own event loop. A repeating timer looks for a visible modal
 * widget, and the first one found is passed to the stored callback, after which polling ends for
 * good. The answers functions build such callbacks, which close or reject a dialog that they
 * cannot answer as asked.
 */
#include "support/modalanswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
constexpr int pollIntervalMs = 5;
}

ModalAnswer::ModalAnswer(std::function<void(QWidget *)> answer)
    : answer_(std::move(answer))
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswer::poll);
    timer_.start(pollIntervalMs);
}

void ModalAnswer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Stopped before the callback runs, because an answer can start a nested event loop in which
    // another tick would answer again.
    timer_.stop();
    answered_ = true;
    // The text is copied first, since the box may be gone once it is answered.
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        text_ = box->text();
    answer_(modal);
}

namespace answers {

std::function<void(QWidget *)> messageBoxButton(int standardButton)
{
    return [standardButton](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        QAbstractButton *button =
            box->button(static_cast<QMessageBox::StandardButton>(standardButton));
        if (button)
            button->click();
        else
            box->close();
    };
}

std::function<void(QWidget *)> chooseFile(const QString &path)
{
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog || path.isEmpty()) {
            if (dialog)
                dialog->reject();
            else
                modal->close();
            return;
        }
        dialog->selectFile(path);
        // The cast is needed because accept() is protected in QFileDialog but public in QDialog;
        // being virtual, it still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept(); // validates the selection like OK
    };
}

} // namespace answers
