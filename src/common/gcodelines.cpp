/*
 * Splits a device's bytes into lines by way of a buffer of decoded text. fill() drops what was
 * handed out and appends one decoded chunk; atEnd() settles a pending CR LF pair and refills when
 * the buffer runs dry; advance() uses both to step over one line. Reading and counting share
 * advance(), so they agree on what a line is.
 */
#include "common/gcodelines.h"

#include <QFile>

namespace {
// Bytes read from the device at a time.
constexpr qsizetype chunkBytes = 64 * 1024;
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
    text.clear();
    pos = 0;
    skipLineFeed = false;
    exhausted = false;
    // Back at the start, the encoding is picked afresh, with no half-decoded character left over.
    decoderChosen = false;
    lineNo = 0;
    return device && device->seek(0);
}

bool GCodeLines::fill()
{
    if (exhausted || !device)
        return false;
    chunk.resize(chunkBytes);
    const qint64 got = device->read(chunk.data(), chunkBytes);
    // End (0) and read error (-1) both end the text until rewind().
    if (got <= 0) {
        exhausted = true;
        return false;
    }
    const QByteArrayView bytes(chunk.constData(), got);
    if (!decoderChosen) {
        // As a text stream does: a byte order mark at the start picks the
        // encoding, UTF-8 otherwise.
        decoder = QStringDecoder(
            QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
        decoderChosen = true;
    }
    if (pos > 0) {
        text.remove(0, pos);
        pos = 0;
    }
    // requiredSpace() is an upper bound, so the tail is cut afterwards. A character split between
    // two chunks waits in the decoder.
    const qsizetype kept = text.size();
    text.resize(kept + decoder.requiredSpace(got));
    QChar *const end = decoder.appendToBuffer(text.data() + kept, bytes);
    text.truncate(end - text.constData());
    return true;
}

bool GCodeLines::atEnd()
{
    for (;;) {
        // The line feed may come only with the next chunk: without the refill, "a\r" followed by
        // "\nb" would yield an extra empty line.
        if (skipLineFeed) {
            if (pos < text.size()) {
                if (text.at(pos) == u'\n')
                    ++pos;
                skipLineFeed = false;
            } else if (!fill()) {
                skipLineFeed = false;
            }
            continue;
        }
        if (pos < text.size())
            return false;
        if (!fill())
            return true;
    }
}

bool GCodeLines::advance(QString *out)
{
    if (atEnd())
        return false;
    // Offsets from pos, which a refill moves.
    qsizetype length = 0;
    bool ended = false;
    for (;;) {
        const QChar *const data = text.constData() + pos;
        const qsizetype available = text.size() - pos;
        while (length < available && data[length] != u'\r' && data[length] != u'\n')
            ++length;
        if (length < available) {
            ended = true;
            break;
        }
        if (!fill())
            break;
    }
    if (out) {
        out->resize(0);
        out->append(QStringView(text).sliced(pos, length));
    }
    if (ended) {
        // For "a\r\nb" pos becomes 2 and the flag is set; the next atEnd() steps over the line
        // feed to 3, where "b" starts.
        skipLineFeed = text.at(pos + length) == u'\r';
        pos += length + 1;
    } else {
        pos += length;
    }
    ++lineNo;
    return true;
}

bool GCodeLines::next(QString &line)
{
    return advance(&line);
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
