#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <memory>

class QFile;
class QIODevice;

// Reads the lines of a G-code file one at a time, ended the way the board ends
// them: a carriage return, a line feed or the pair CR LF each close a line, and a
// last line without an ending still counts. The text is decoded as UTF-8 (a byte
// order mark, when there is one, picks the encoding and is dropped) a chunk at a
// time, so a file of any size is never held in memory whole. The job stream, the
// toolpath view and the job estimate all read files through it, so their line
// numbers agree.
class GCodeLines
{
public:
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

    // The next line, without its ending, into line; false when none is left.
    bool next(QString &line);
    // No line is left to read.
    bool atEnd();
    // Number of the line next() gave last, counting from 1; 0 before the first.
    int lineNumber() const { return lineNo; }

    // Counts the lines of the whole device, then reads again from its first
    // line. -1 when the device cannot go back to its start.
    int countLines();
    // Reads again from the first line of the device. False when it cannot seek.
    bool rewind();

private:
    // Reads and decodes the next chunk onto the text; false at the end of the device.
    bool fill();
    // Steps over the next line, copying it into out unless out is null.
    bool advance(QString *out);

    QIODevice *device = nullptr;
    std::unique_ptr<QFile> ownFile;
    QString openError;
    QByteArray chunk;
    QStringDecoder decoder;
    bool decoderChosen = false;
    bool exhausted = false;
    // Decoded text; everything before pos has been handed out.
    QString text;
    qsizetype pos = 0;
    // The last line ended in a carriage return: a line feed right after it
    // belongs to the same ending.
    bool skipLineFeed = false;
    int lineNo = 0;
};
