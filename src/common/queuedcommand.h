#pragma once

#include <QString>
#include <QtGlobal>

// A command written in preload mode and not yet answered by the board.
struct QueuedCommand
{
    QString text;         // as written, carriage return included, or "(CTRL-X)"
    int length = 0;       // characters written for it, carriage return included
    int lineNumber = 0;   // file line number (0 outside a file job)
    bool isM9 = false;    // the command is M9 (coolant off)
    bool written = false; // on its way to the board: only then can an answer be its
    qint64 dwellMs = 0;   // how long the board dwells on it (G4), silent and idle
    // The job's pairing check ("$G" among its lines): the board replies to it with
    // its parser state before its "ok", so an "ok" that comes while it is the
    // oldest entry and before that reply is one too many.
    bool pairingCheck = false;
    bool checkReplied = false; // the parser state came: the next answer is this entry's
};
