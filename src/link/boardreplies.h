#pragma once

#include "link/grblprotocol.h"

#include <QString>
#include <QStringView>

#include <optional>

// What a line from the board is, before anything acts on it.
enum class ReplyKind {
    Empty,    // nothing but white space
    Ok,       // "ok": the oldest unanswered line was accepted
    Error,    // "error:20" or "error: Bad number format": the oldest line was rejected
    Alarm,    // "ALARM:3" or "ALARM: Abort during cycle"
    Status,   // a status report, "<Idle|...>" or "MPos:[...],WPos:[...]"
    Banner,   // "Grbl 1.1h ['$' for help]" and the other firmwares' banners
    Message,  // "[MSG:Caution: Unlocked]": a message of the board for the operator
    Feedback, // any other bracketed line: "[GC:...]", "[VER:...]", "[Caution: Unlocked]"
    Setting,  // a settings listing line, "$13=0"
    Other,    // help text, echoes, noise
};

// One classified line. For Error and Alarm, code is the number 1.1 boards send and 0
// when an older board sent text; text is what follows the colon. For Message and
// Feedback, text is what stands inside the brackets (without "MSG:").
struct BoardReply
{
    ReplyKind kind = ReplyKind::Other;
    int code = 0;
    QString text;
};

// Classifies one line (its line end may still be on it). Total on any text.
BoardReply classifyReply(QStringView line);

// An error that refuses a line because the board is in alarm: "error:9" (1.1),
// "error: Alarm lock" (older boards).
bool isAlarmLock(const BoardReply &reply);

// An alarm after which the machine's position is not to be trusted: a hard limit,
// a reset while moving, a failed homing cycle. A soft limit or a failed probe
// stops the machine under control and keeps it.
bool alarmLosesPosition(const BoardReply &reply);
// The error a board prints at power-on when it could not read its settings and has
// restored its defaults: "error:7" (1.1), "error: EEPROM read fail..." (older).
bool isSettingsReadFailure(const BoardReply &reply);

// The line as the operator sees it: a numbered error or alarm with the program's
// explanation beside the code ("error:20 — unsupported G-code command"), a board
// message as such ("Board: Caution: Unlocked"); any other line, the text errors of
// older boards included, as it came.
QString shownReply(const QString &line);

// What a banner tells of the board.
struct BannerInfo
{
    // False when the text names Grbl but gives no version this program reads; the
    // fields below then say nothing.
    bool parsed = false;
    // Early: the board lists settings on "$" and reports no state (0.7 and 0.8a).
    grbl::Generation generation = grbl::Generation::Early;
    grbl::Firmware firmware = grbl::Firmware::Grbl;
    int major = 0;
    int minor = 0;
    QString suffix;      // "h" of "1.1h"
    QString description; // "Grbl 1.1h", "GrblHAL 1.1f", "FluidNC 3.7.10"
};

// Recognises the banner in the text (searched anywhere, case-sensitive); empty when
// the text does not name Grbl at all. Total on any text.
std::optional<BannerInfo> recognizeBanner(QStringView text);

// What the "$I" reply of a 1.1 board tells.
struct BuildInfo
{
    QString version;               // inside "[VER:...]", without its empty build name
    std::optional<int> bufferSize; // receive buffer bytes from "[OPT:...]", when plausible
    // The firmware and its release as a banner would name them ("Grbl 1.1h", "GrblHAL
    // 1.1f", "FluidNC 3.7.10"), for a board that sent no banner; empty without a version.
    grbl::Firmware firmware = grbl::Firmware::Grbl;
    QString description;

    // Characters that may be outstanding in preload mode: the buffer less the reserve,
    // the classic 128-byte buffer when the reply gave none.
    int preloadRoom() const;
};

// Reads the lines of a "$I" reply. Total on any text.
BuildInfo readBuildInfo(QStringView reply);
