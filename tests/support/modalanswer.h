#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Answers the next modal dialog or message box that opens on the window thread,
// so code under test that runs exec() does not block the test. Polls for the
// active modal widget; stops when destroyed.
class ModalAnswer : public QObject
{
    Q_OBJECT

public:
    explicit ModalAnswer(std::function<void(QWidget *)> answer);

    // A modal widget appeared and was answered.
    bool answered() const { return answered_; }
    // The text of an answered message box (empty for other dialogs).
    QString text() const { return text_; }

private:
    void poll();

    std::function<void(QWidget *)> answer_;
    QTimer timer_;
    bool answered_ = false;
    QString text_;
};

// Common answers.
namespace answers {
// Presses the message box's button of that role (QMessageBox::StandardButton).
std::function<void(QWidget *)> messageBoxButton(int standardButton);
// Selects a file in a file dialog and accepts it; an empty path cancels.
std::function<void(QWidget *)> chooseFile(const QString &path);
} // namespace answers
