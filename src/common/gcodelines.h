#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <string_view>

class QFile;
class QIODevice;

// Reads the lines of a G-code file one at a time, ended the way the board ends
// them: a carriage return, a line feed or the pair CR LF each close a line, and a
// last line without an ending still counts. Lines come as UTF-8 bytes (a byte
// order mark, when there is one, picks the encoding and is dropped) a chunk at a
// time, so a file of any size is never held in memory whole, and no line is held
// beyond maxLineBytes. The job stream, the toolpath view and the job estimate all
// read files through it, so their line numbers agree.
class GCodeLines
{
public:
    // The longest line read, in bytes without its ending. Boards hold far less
    // (80 bytes on Grbl, 256 on grblHAL and FluidNC, once comments and blanks are
    // stripped as the line arrives); the room above that is for the comments a
    // CAM program writes into a line. A longer line is no line any board runs:
    // it is reported with its number and its bytes are skipped unread, so that a
    // file without line ends cannot fill the memory.
    static constexpr qsizetype maxLineBytes = 1024;

    GCodeLines();
    // Reads from a device already open for reading, from where it stands. The
    // device is not owned. Open it without QIODevice::Text, which would take the
    // carriage returns away.
    explicit GCodeLines(QIODevice *device);
    ~GCodeLines();
    GCodeLines(const GCodeLines &) = delete;
    GCodeLines &operator=(const GCodeLines &) = delete;

    // Opens the file for reading and reads from its first line. False when it
    // cannot be opened; errorString() says why.
    bool open(const QString &fileName);
    QString errorString() const;

    // The next line, without its ending, into line; false when none is left. An
    // over-long line comes empty.
    bool next(QString &line);
    // The same as bytes, valid until the next line is read.
    bool next(std::string_view &line);
    // The line given last was longer than maxLineBytes: it came empty.
    bool overLong() const { return overLong_; }
    // No line is left to read.
    bool atEnd();
    // Number of the line next() gave last, counting from 1; 0 before the first.
    int lineNumber() const { return lineNo; }
    // Where the line next() gave last begins on the device, in bytes from its
    // start, so that a listing can read it again; -1 before the first line and in
    // a file decoded from UTF-16 or UTF-32, whose bytes are not the line's.
    qint64 lineStart() const { return lineStart_; }

    // Counts the lines of the whole device, then reads again from its first
    // line. -1 when the device cannot go back to its start.
    int countLines();
    // Reads again from the first line of the device. False when it cannot seek.
    bool rewind();

private:
    // Reads the next chunk onto the bytes held; false at the end of the device.
    bool fill();
    // Steps over the next line, handing out its bytes unless out is null.
    bool advance(std::string_view *out);
    // Where the line going on at from ends among the bytes held: the first line
    // feed or carriage return, or held when neither is there yet.
    qsizetype lineEnd(qsizetype from);

    QIODevice *device = nullptr;
    std::unique_ptr<QFile> ownFile;
    QString openError;
    // For a file in UTF-16 or UTF-32: its text is turned into UTF-8 as it is read.
    QStringDecoder decoder;
    bool decoding = false;
    bool started = false;
    bool exhausted = false;
    // Bytes read and not yet handed out lie from pos to held.
    QByteArray bytes;
    qsizetype pos = 0;
    qsizetype held = 0;
    // The last line ended in a carriage return: a line feed right after it
    // belongs to the same ending.
    bool skipLineFeed = false;
    // Where the next line feed and carriage return lie (held for none), or -1
    // where not looked for yet.
    qsizetype nextLineFeed = -1;
    qsizetype nextReturn = -1;
    bool overLong_ = false;
    int lineNo = 0;
    // Where bytes[0] lies on the device, while the file is not decoded.
    qint64 heldFrom = 0;
    qint64 lineStart_ = -1;
};
