#pragma once

#include <QMetaType>
#include <QString>

// Why a running job stands still waiting for the operator, who resumes it or
// stops it: the board answered one of its lines with an error (the machine held at
// once), or the file changes tools (the machine at rest, the spindle stopped,
// at the tool-change position if one is set).
struct JobPause
{
    enum class Reason {
        ErrorReply,
        ToolChange,
    };

    Reason reason = Reason::ErrorReply;
    int lineNumber = 0; // the file line answered with the error, or that changes tools
    QString line;       // that line as it went out (an error) or as the file has it
    QString error;      // the board's answer, explained (an error)
    int tool = -1;      // the tool to put in, -1 when the file names none (a tool change)
    QString toolName;   // the file's comment naming it, when it has one: "6 mm end mill"
};

Q_DECLARE_METATYPE(JobPause)
