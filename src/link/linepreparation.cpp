#include "link/gcode.h"

#include "common/log.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

template <std::size_t N>
bool inTable(const float (&table)[N], float value)
{
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// The number of a word such as G28.1 or M9; a text that is not a number counts as 0.
float wordValue(const QString &word)
{
    return word.mid(1).toFloat();
}

// Splits a line into words that each start at a letter, so that "G1X10Z-1" and
// "G1 X10 Z-1" read alike. A parenthesised comment stays one word, and so does a
// ';' comment with the rest of the line.
QStringList splitWords(const QString &text)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == '(') {
            flush();
            int end = text.indexOf(')', i);
            if (end < 0)
                end = text.size() - 1;
            words << text.mid(i, end - i + 1);
            i = end;
        } else if (ch == ';') {
            flush();
            words << text.mid(i);
            break;
        } else if (ch.isSpace()) {
            flush();
        } else if (ch.isLetter()) {
            flush();
            word = ch;
        } else {
            word += ch;
        }
    }
    flush();
    return words;
}

bool begins(const QString &word, char letter)
{
    return word.startsWith(QLatin1Char(letter));
}

// Numeric value of a G word; a lone G or a text that is not a number counts as 0.
double gValue(const QString &word)
{
    return word.mid(1).toDouble();
}

bool isMotionGWord(double value)
{
    return value == 0 || value == 1 || value == 2 || value == 3;
}

// Modal G words that only set how the block's move is read (plane, units, tool
// offset and motion cancel, coordinate system, path mode, distance and feed mode).
// They hold for both halves of a split move.
bool isModalGWord(double value)
{
    static const double modal[] = {17, 18, 19, 20, 21, 40, 49, 53, 54, 55, 56,
                                   57, 58, 59, 61, 64, 80, 90, 91, 93, 94};
    return std::find(std::begin(modal), std::end(modal), value) != std::end(modal);
}

QString feedWord(double rate)
{
    return QStringLiteral("F") + gcodeNumber(rate);
}

// Appends a word to a rewritten line, keeping a trailing ';' comment last so the
// word is not swallowed by it.
void appendWord(QString &line, const QString &word)
{
    const int comment = line.indexOf(';');
    if (comment < 0)
        line = (line.trimmed() + ' ' + word).trimmed();
    else
        line = (line.left(comment).trimmed() + ' ' + word + ' ' + line.mid(comment)).trimmed();
}

} // namespace

void GCode::truncateAtChar(QString &line, QChar c)
{
    const int at = line.indexOf(c);
    if (at >= 0)
        line.truncate(at);
}

QString GCode::filterLineCommands(const QString &line)
{
    const auto report = [this](const QString &text) {
        logWarn("%s", qPrintable(text));
        filteredCommands.append(text);
        emit addList(text);
    };

    QStringList kept;
    QString voidingWord; // a G43/G44 word: everything after it on the line goes
    for (const QString &word : line.split(' ', Qt::SkipEmptyParts)) {
        if (!voidingWord.isEmpty()) {
            report(tr("Removed unsupported command '%1' part of '%2'").arg(word, voidingWord));
            continue;
        }
        const QChar letter = word.at(0);
        if (letter == 'G') {
            const float value = wordValue(word);
            if (inTable(grbl::supportedGCodes, value)) {
                kept << word;
            } else {
                if (inTable(grbl::toolLengthOffsetCodes, value))
                    voidingWord = word;
                report(tr("Removed unsupported G command '%1'").arg(word));
            }
        } else if (letter == 'M') {
            if (inTable(grbl::supportedMCodes, wordValue(word)))
                kept << word;
            else
                report(tr("Removed unsupported M command '%1'").arg(word));
        } else if (letter == grbl::lineNumberLetter) {
            continue;
        } else if (QLatin1String(grbl::passThroughLetters).contains(letter)) {
            kept << word;
        } else {
            report(tr("Removed unsupported command '%1'").arg(word));
        }
    }
    return kept.join(' ').trimmed();
}

QString GCode::reduceLinePrecision(const QString &line)
{
    QString compact = line.split(' ', Qt::SkipEmptyParts).join(QString());
    if (compact.isEmpty() || !compact.at(0).isLetter())
        return line;
    const int comment = compact.indexOf('(');
    if (comment >= 0)
        compact.truncate(comment);

    int excess = compact.length() - controlParams.grblLineBufferLen;
    if (excess <= 0)
        return compact;

    // Words start at every letter after the first character.
    QStringList words;
    for (int i = 0; i < compact.size(); ++i) {
        if (i == 0 || compact.at(i).isLetter())
            words << QString(compact.at(i));
        else
            words.last() += compact.at(i);
    }

    // A word can give up all but one of its decimals when it is a number with at
    // least two digits right after its point.
    QList<int> decimals;
    int total = 0;
    int candidates = 0;
    int highest = 0;
    for (const QString &word : words) {
        int count = 0;
        const int point = word.indexOf('.');
        const bool numeric =
            word.size() > 1 && (word.at(1).isDigit() || word.at(1) == '-' || word.at(1) == '.');
        if (numeric && point >= 0) {
            while (point + 1 + count < word.size() && word.at(point + 1 + count).isDigit())
                ++count;
        }
        if (count < 2)
            count = 0;
        decimals << count;
        if (count > 0) {
            total += count - 1;
            ++candidates;
            highest = std::max(highest, count);
        }
    }

    const bool insufficient = excess > total;
    if (insufficient)
        excess = total;
    if (candidates == 0)
        return compact;

    // Level from the top: the words with the most decimals lose digits first, ties
    // going to the word nearer the start. Digits are cut, not rounded.
    for (int d = highest; d >= 2 && excess > 0; --d) {
        for (int i = 0; i < words.size() && excess > 0; ++i) {
            if (decimals[i] != d)
                continue;
            words[i].remove(words[i].indexOf('.') + d, 1);
            --decimals[i];
            --excess;
        }
    }

    const QString result = words.join(QString());
    if (insufficient)
        logError("Unable to remove enough decimal places for command (will be truncated): %s",
                 qPrintable(line));
    const QString report = insufficient ? tr("Error, insufficent reduction '%1'").arg(result)
                                        : tr("Precision reduced '%1'").arg(result);
    emit addList(report);
    emit sendMsg(report);
    return result;
}

// Words are read at their letters, not at spaces, so compacted and unspaced lines
// are limited like spaced ones. Lines are only rewritten when every G word on them
// is a move (G0 to G3) or a modal setting; anything else (G4, G10, G28, G30, G38.x,
// G92 ...) uses its axis words for something other than a feed move and goes out
// as written, as do the board's own "$" commands.
QStringList GCode::limitZRate(const QString &line, QString &message, bool &xyRatePending)
{
    message.clear();
    const double limit = controlParams.zRateLimitAmount;
    const QString xyFeed = feedWord(controlParams.xyRateAmount);
    const QString upper = line.toUpper();
    if (upper.trimmed().startsWith('$'))
        return {line};
    const QStringList words = splitWords(upper);

    const bool hasZ =
        std::any_of(words.begin(), words.end(), [](const QString &w) { return begins(w, 'Z'); });
    if (!hasZ) {
        // XY-rate restore: the board's modal feed is still the Z limit until an XY
        // feed move gets a rate again.
        if (!xyRatePending)
            return {line};
        bool motion = false, axis = false, feed = false;
        for (const QString &w : words) {
            motion |= begins(w, 'G') && w.mid(1).toInt() != 0;
            axis |= begins(w, 'X') || begins(w, 'Y') || begins(w, 'C');
            feed |= begins(w, 'F');
        }
        if (!motion || !axis)
            return {line};
        xyRatePending = false;
        if (feed)
            return {line};
        QString restored = line.trimmed();
        appendWord(restored, QStringLiteral("F") + gcodeNumber(controlParams.xyRateAmount));
        message = tr("XY-Rate Limit FIX: [%1]=>[%2]").arg(line, restored);
        return {restored};
    }

    QString lastG;
    bool hasF = false, tooFast = false, hasXY = false;
    for (const QString &w : words) {
        if (begins(w, 'G')) {
            const double value = gValue(w);
            if (!isMotionGWord(value) && !isModalGWord(value))
                return {line};
            lastG = w;
        } else if (begins(w, 'F')) {
            hasF = true;
            tooFast |= w.mid(1).toDouble() > limit;
        } else if (begins(w, 'X') || begins(w, 'Y')) {
            hasXY = true;
        }
    }

    QString line1, line2;
    bool changed = false;
    const auto add = [](QString &to, const QString &word) {
        to += word + ' ';
    };
    const auto limitedFeed = [&](const QString &w) {
        if (w.mid(1).toDouble() <= limit)
            return w;
        changed = true;
        return feedWord(limit);
    };

    const bool split = (lastG == QLatin1String("G0") || !hasF || tooFast) && hasXY;
    if (split) {
        // A Z move at the limit, then the XY move with the line's own feed rate.
        for (const QString &w : words) {
            if (begins(w, 'G')) {
                const double value = gValue(w);
                if (isModalGWord(value) || value == 1) {
                    add(line1, w);
                    add(line2, w);
                } else {
                    add(line1, QStringLiteral("G1"));
                    add(line2, w);
                }
            } else if (begins(w, 'F')) {
                add(line1, limitedFeed(w));
                add(line2, w);
            } else if (begins(w, 'Z')) {
                add(line1, w);
            } else {
                add(line2, w);
            }
        }
    } else {
        for (const QString &w : words) {
            if (begins(w, 'G'))
                add(line1, gValue(w) == 0 ? QStringLiteral("G1") : w);
            else if (begins(w, 'F'))
                add(line1, limitedFeed(w));
            else
                add(line1, w);
        }
    }

    if (!hasF) {
        appendWord(line1, feedWord(limit));
        changed = true;
    }
    line1 = line1.trimmed();
    line2 = line2.trimmed();
    if (changed) {
        if (line2.isEmpty()) {
            message = tr("Z-Rate Limit: [%1]=>[%2]").arg(line, line1);
            xyRatePending = true;
        } else {
            message = tr("Z-Rate Limit: [%1]=>[%2,%3]").arg(line, line1, line2);
            // Grbl rejects a block with two F words: the XY half gets the XY rate
            // only when the line brought no rate of its own.
            if (!hasF)
                appendWord(line2, xyFeed);
        }
    }
    if (line2.isEmpty())
        return {line1};
    return {line1, line2};
}

// Z-rate limiting runs before compaction and precision reduction: it reads the
// words of the line as the file (or the filter) spaced them, and compaction then
// applies to each line it produces, so the lines that go out both respect the Z
// rate and fit the board's line buffer.
QStringList GCode::prepareFileLine(const QString &fileLine, QString &zRateMessage,
                                   bool &xyRatePending)
{
    static const QRegularExpression letter(QStringLiteral("([A-Z])"));

    zRateMessage.clear();
    QString line = fileLine;
    if (controlParams.filterFileCommands) {
        truncateAtChar(line, '(');
        truncateAtChar(line, ';');
        truncateAtChar(line, '%');
    }
    line = line.trimmed();
    if (line.isEmpty())
        return {};
    if (controlParams.filterFileCommands) {
        line = line.toUpper();
        line.replace(letter, QStringLiteral(" \\1"));
        line = filterLineCommands(line);
        if (line.isEmpty())
            return {};
    }

    QStringList lines{line};
    if (controlParams.zRateLimit)
        lines = limitZRate(line, zRateMessage, xyRatePending);
    if (controlParams.reducePrecisionForLongLines) {
        for (QString &l : lines)
            l = reduceLinePrecision(l);
    }
    return lines;
}
