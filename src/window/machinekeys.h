#pragma once

#include <QObject>

class JogPanel;
class MachineControlBar;
class QKeyEvent;
class QWidget;

// The machine keys of a window: the arrow keys jog X and Y, Page Up and Page
// Down jog Z, Space holds and Shift+Space resumes, whatever widget of the window
// has the focus, except a field being edited, which keeps its keys. Auto-repeated
// presses and releases of a held key are ignored, so holding a key is one press
// and one release; the release of a held jog's key, and the window losing the
// keyboard, end the jog. Escape is not one of them.
// No button, slider or switch of the window takes the keyboard focus, so no key
// can press one; a list chosen from with the mouse leaves the focus where it was.
class MachineKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the application's events for the window's keys.
    MachineKeys(QWidget &window, JogPanel &jog, MachineControlBar &machine);
    ~MachineKeys() override;

    // The window's buttons, sliders and switches take no focus, its lists only by Tab.
    static void keepFocusOffControls(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesMachineKeys(QObject *watched) const;
    bool machineKey(QKeyEvent *event);

    QWidget &window_;
    JogPanel &jog_;
    MachineControlBar &machine_;
};
