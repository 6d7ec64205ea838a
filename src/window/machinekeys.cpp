/*
 * Turns key events of one window into jog, hold and resume calls. The filter sits on the
 * application, so it sees a key before the widget it is sent to; takesMachineKeys decides whether
 * the window may claim it, and machineKey maps it to a call and reports whether it was used up.
 * The end of a held jog is handled ahead of both, so it does not depend on where the focus is.
 */
#include "window/machinekeys.h"

#include "window/jogpanel.h"
#include "window/machinecontrolbar.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct JogKey
{
    // Also names the held jog: pressJogKey is given it, and eventFilter compares it with
    // heldJogSource() when a key comes up.
    int key;
    char axis;
    int direction;
};
constexpr JogKey jogKeys[] = {
    {Qt::Key_Right, 'X', 1}, {Qt::Key_Left, 'X', -1},  {Qt::Key_Up, 'Y', 1},
    {Qt::Key_Down, 'Y', -1}, {Qt::Key_PageUp, 'Z', 1}, {Qt::Key_PageDown, 'Z', -1},
};

} // namespace

MachineKeys::MachineKeys(QWidget &window, JogPanel &jog, MachineControlBar &machine)
    : QObject(&window)
    , window_(window)
    , jog_(jog)
    , machine_(machine)
{
    keepFocusOffControls(window);
    qApp->installEventFilter(this);
}

void MachineKeys::keepFocusOffControls(QWidget &window)
{
    // Reaches only the widgets that exist at this call; one made later has to set its own policy,
    // as the macro buttons do. Editable lists are left alone because they are typed into.
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QAbstractSlider *>(control))
            control->setFocusPolicy(Qt::NoFocus);
        else if (auto *list = qobject_cast<QComboBox *>(control); list && !list->isEditable())
            control->setFocusPolicy(Qt::TabFocus);
    }
}

MachineKeys::~MachineKeys()
{
    qApp->removeEventFilter(this);
}

bool MachineKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The release of a held jog's key ends it wherever the focus has gone since.
        if (type == QEvent::KeyRelease && !key->isAutoRepeat() &&
            key->key() == jog_.heldJogSource())
            jog_.endHeldJog(jog_.heldJogSource());
        // Returning true ends the event here, so Down jogs Y and does not also move the selection
        // of a focused list.
        if (takesMachineKeys(watched) && machineKey(key))
            return true;
    }
    // A window that loses the keyboard lets go of a held jog: its key release
    // would go to another window.
    if (type == QEvent::ActivationChange && watched == &window_ && !window_.isActiveWindow())
        jog_.endHeldJog(jog_.heldJogSource());
    return QObject::eventFilter(watched, event);
}

bool MachineKeys::takesMachineKeys(QObject *watched) const
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    // A dialog is a window of its own even when this one is its parent, so its keys stay with it.
    if (!widget || widget->window() != &window_ || !window_.isActiveWindow())
        return false;
    // Typing goes to the field being edited, and so does a key sent to one. A list
    // to choose from is no such field: the keys stay the machine's there too.
    const auto editField = [](const QObject *o) {
        const auto *list = qobject_cast<const QComboBox *>(o);
        return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
               (list && list->isEditable()) || qobject_cast<const QTextEdit *>(o) ||
               qobject_cast<const QPlainTextEdit *>(o);
    };
    // Both are checked because the widget that receives the event need not be the one with the
    // focus.
    return !editField(widget) && !editField(QApplication::focusWidget());
}

bool MachineKeys::machineKey(QKeyEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    // Keypad keys carry this flag, and without masking it they would fail the comparisons with
    // NoModifier below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space) {
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
            return false;
        if (press && !event->isAutoRepeat()) {
            if (modifiers == Qt::ShiftModifier)
                machine_.resume();
            else
                machine_.hold();
        }
        // The release and the repeats of Space are used up too, though they call nothing.
        return true;
    }
    for (const JogKey &k : jogKeys) {
        if (k.key != event->key())
            continue;
        // If Ctrl goes down while Right is held, Right's release ends here as not ours;
        // eventFilter has already ended the jog by then.
        if (modifiers != Qt::NoModifier)
            return false;
        // Some platforms repeat a key as release and press pairs, which would otherwise stop and
        // restart the jog.
        if (event->isAutoRepeat())
            return true;
        if (press)
            jog_.pressJogKey(k.axis, k.direction, k.key);
        else
            jog_.endHeldJog(k.key);
        return true;
    }
    return false;
}
