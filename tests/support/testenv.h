#pragma once

#include <QString>

// Gives a test process a home folder and settings store of its own (a temporary
// folder removed at exit), so tests never touch the user's files.
namespace testenv {

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at the temporary folder; call before the first
// settings access. Returns the folder.
QString isolateHome();

// isolateHome, and the settings store named as the window names it, so that a
// test reaches the window's settings before the first window exists.
void isolateWindowSettings();

// The set-up of a process that tests the window: isolateWindowSettings, logging
// set up as the program sets it up, and every pause on the virtual clock.
void prepareWindowTests();

// Empties the window's settings store: the next window starts from the defaults.
void clearWindowSettings();

// A serial device path that names no device and that no other test process uses.
// The serial port library locks a port by its file name while it tries to open
// it, so two tests opening one fixed name at once would each find the other
// holding the port. It lies in a temporary folder of this process, named after it.
QString missingDevice();

// Stores the diagnostics switch on (it is off by default), for the tests that read
// what the window logs: the next window writes every level to the log file.
void storeDiagnosticsOn();

} // namespace testenv
