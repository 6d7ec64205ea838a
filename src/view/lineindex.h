#pragma once

#include <QtGlobal>

#include <vector>

// Where a job file's lines start, one in every blockLines, so that a listing can
// read any line again from the file without holding its text: a 10,000,000-line
// file takes 1.2 MB.
struct LineIndex
{
    static constexpr int blockLines = 64;

    // Byte offsets of lines 1, 1 + blockLines, 1 + 2 * blockLines...
    std::vector<qint64> blockStarts;
    int lineCount = 0;
    // False for a file decoded from UTF-16 or UTF-32, whose lines have no byte
    // offsets: it is read again from its start.
    bool seekable = true;

    // Line lineNumber (from 1, each in turn) starts at byte start, or -1 where the
    // file is decoded.
    void add(int lineNumber, qint64 start)
    {
        lineCount = lineNumber;
        if ((lineNumber - 1) % blockLines != 0)
            return;
        seekable = seekable && start >= 0;
        blockStarts.push_back(start);
    }
};
