#pragma once

#include <QByteArray>
#include <QString>

// The one rule for the text of a line the board is to receive, for job lines and
// typed commands alike. The board acts on its real-time bytes ("?", "~", "!",
// CTRL-X) wherever they arrive, inside comments too, and 1.1 takes every byte
// above 0x7F as a real-time command or throws it away; control bytes would end or
// corrupt the line. So a line goes out as plain ASCII: such characters inside a
// comment are removed (the comment's other text stays), and a line that has one
// outside a comment is not sent at all.
//
// A real-time request typed by the user ("!" to hold, "~" to resume, "?" for a
// status report) is not a line: the caller tells it apart first with
// isRealTimeRequest() and writes that one byte, without a line end. Everything
// else, the program's own status request and reset byte aside, goes through
// forBoard(), which rejects a lone "!" like any other.
namespace linetext {

struct BoardLine
{
    QByteArray bytes;  // the line as the board is to receive it, without its line end
    QString rejection; // why the line cannot be sent (bytes then empty); empty when it can
};

// The line (as read or typed, without its line end) made safe for the board, or
// the reason it cannot be sent, naming the character ("contains the real-time
// character '!' outside a comment").
BoardLine forBoard(const QString &line);

// True when the text, white space around it aside, is exactly one of the real-time
// requests a user may type: "!", "~" or "?".
bool isRealTimeRequest(const QString &typed);

} // namespace linetext
