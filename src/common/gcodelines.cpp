#include "common/gcodelines.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {
// Bytes read from the device at a time.
constexpr qsizetype chunkBytes = 64 * 1024;
constexpr char utf8Mark[] = "\xEF\xBB\xBF";
} // namespace

GCodeLines::GCodeLines() = default;

GCodeLines::GCodeLines(QIODevice *source)
    : device(source)
{}

GCodeLines::~GCodeLines() = default;

bool GCodeLines::open(const QString &fileName)
{
    // Opened in a local first, so a failed open leaves the current device and its position as they
    // were.
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly)) {
        openError = file->errorString();
        return false;
    }
    ownFile = std::move(file);
    device = ownFile.get();
    openError.clear();
    rewind();
    return true;
}

QString GCodeLines::errorString() const
{
    if (!openError.isEmpty() || !device)
        return openError;
    return device->errorString();
}

bool GCodeLines::rewind()
{
    pos = 0;
    held = 0;
    skipLineFeed = false;
    overLong_ = false;
    exhausted = false;
    started = false;
    decoding = false;
    lineNo = 0;
    lineStart_ = -1;
    heldFrom = 0;
    nextLineFeed = nextReturn = -1;
    return device && device->seek(0);
}

bool GCodeLines::fill()
{
    if (exhausted || !device)
        return false;
    // What is not handed out yet moves to the front.
    if (pos > 0) {
        std::memmove(bytes.data(), bytes.constData() + pos, std::size_t(held - pos));
        held -= pos;
        heldFrom += pos;
        pos = 0;
    }
    // The endings found so far are looked for again in the longer text.
    nextLineFeed = nextReturn = -1;
    if (decoding) {
        QByteArray raw(chunkBytes, Qt::Uninitialized);
        const qint64 got = device->read(raw.data(), chunkBytes);
        if (got <= 0) {
            exhausted = true;
            return false;
        }
        const QByteArray utf8 = QString(decoder(QByteArrayView(raw.constData(), got))).toUtf8();
        bytes.resize(held + utf8.size());
        std::memcpy(bytes.data() + held, utf8.constData(), std::size_t(utf8.size()));
        held += utf8.size();
        return true;
    }
    if (bytes.size() < held + chunkBytes)
        bytes.resize(held + chunkBytes);
    if (!started)
        heldFrom = device->pos();
    const qint64 got = device->read(bytes.data() + held, chunkBytes);
    if (got <= 0) {
        exhausted = true;
        return false;
    }
    if (!started) {
        // As a text stream does: a byte order mark at the start picks the
        // encoding, UTF-8 otherwise.
        started = true;
        const QByteArrayView first(bytes.constData() + held, got);
        const auto encoding = QStringConverter::encodingForData(first);
        if (encoding && *encoding != QStringConverter::Utf8) {
            decoding = true;
            decoder = QStringDecoder(*encoding);
            const QByteArray utf8 = QString(decoder(first)).toUtf8();
            bytes.resize(held + std::max(utf8.size(), chunkBytes));
            std::memcpy(bytes.data() + held, utf8.constData(), std::size_t(utf8.size()));
            held += utf8.size();
            return true;
        }
        if (first.startsWith(QByteArrayView(utf8Mark, 3))) {
            heldFrom += 3;
            std::memmove(bytes.data() + held, bytes.constData() + held + 3, std::size_t(got - 3));
            held += got - 3;
            return true;
        }
    }
    held += got;
    return true;
}

bool GCodeLines::atEnd()
{
    for (;;) {
        if (skipLineFeed) {
            if (pos < held) {
                if (bytes.at(pos) == '\n')
                    ++pos;
                skipLineFeed = false;
            } else if (!fill()) {
                skipLineFeed = false;
            }
            continue;
        }
        if (pos < held)
            return false;
        if (!fill())
            return true;
    }
}

qsizetype GCodeLines::lineEnd(qsizetype from)
{
    // The next of each ending is looked for once and kept until the reading
    // passes it, so that a file ending its lines in one way only is not searched
    // to its chunk's end for the other at every line.
    const auto find = [&](qsizetype &at, char c) {
        if (at < from) {
            const void *found = std::memchr(bytes.constData() + from, c, std::size_t(held - from));
            at = found ? static_cast<const char *>(found) - bytes.constData() : held;
        }
    };
    find(nextLineFeed, '\n');
    find(nextReturn, '\r');
    return std::min(nextLineFeed, nextReturn);
}

bool GCodeLines::advance(std::string_view *out)
{
    if (atEnd())
        return false;
    overLong_ = false;
    lineStart_ = decoding ? -1 : heldFrom + pos;
    // Offsets from pos, which a refill moves.
    qsizetype length = 0;
    bool ended = false;
    for (;;) {
        const qsizetype end = lineEnd(pos + length);
        if (end < held) {
            length = end - pos;
            ended = true;
            break;
        }
        length = held - pos;
        if (length > maxLineBytes) {
            // No board takes such a line: its bytes go unread from here on.
            overLong_ = true;
            pos = held;
            length = 0;
        }
        if (!fill())
            break;
    }
    if (length > maxLineBytes)
        overLong_ = true;
    if (out)
        *out = overLong_ ? std::string_view() : std::string_view(bytes.constData() + pos, length);
    if (ended) {
        skipLineFeed = bytes.at(pos + length) == '\r';
        pos += length + 1;
    } else {
        pos += length;
    }
    ++lineNo;
    return true;
}

bool GCodeLines::next(std::string_view &line)
{
    return advance(&line);
}

bool GCodeLines::next(QString &line)
{
    std::string_view text;
    if (!advance(&text))
        return false;
    line = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return true;
}

int GCodeLines::countLines()
{
    if (!rewind())
        return -1;
    int count = 0;
    while (advance(nullptr))
        ++count;
    rewind();
    return count;
}
