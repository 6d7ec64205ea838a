#include "link/linepreparation.h"

#include "common/gcodestate.h"
#include "common/log.h"
#include "common/units.h"
#include "link/gcodenumber.h"
#include "link/grblprotocol.h"
#include "link/linetext.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Codes are compared in tenths (G28.1 is 281); a value that is not a whole number
// of tenths is no code at all.
template <std::size_t N>
bool inTable(const float (&table)[N], double value)
{
    const double tenths = value * 10;
    if (std::abs(tenths - std::round(tenths)) > 1e-6)
        return false;
    return std::any_of(std::begin(table), std::end(table), [tenths](float code) {
        return std::lround(double(code) * 10) == std::lround(tenths);
    });
}

bool isOneOf(const char *letters, QChar letter)
{
    return !letter.isNull() && QLatin1String(letters).contains(letter);
}

// One word of a line as the board reads it.
struct Word
{
    QString text;   // letter in upper case and its number without spaces, or a comment as written
    QChar letter;   // in upper case; null for a comment or for text before the first letter
    double value{}; // the number after the letter; 0 when there is none
};

// Splits a line into words the way the board reads it: a word starts at a letter
// and takes everything up to the next letter or comment, spaces left out, so
// "G1X10", "G1 X10" and "G 1 X 10" read alike, and "X -1.5" is. A
// parenthesised comment is a word of its own, and so is a ';' comment with the
// rest of the line; text before the first letter is a word without a letter.
QList<Word> readWords(const QString &text)
{
    QList<Word> words;
    Word word;
    const auto flush = [&] {
        if (!word.text.isEmpty()) {
            if (!word.letter.isNull())
                word.value = word.text.mid(1).toDouble();
            words << word;
        }
        word = Word{};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('(')) {
            flush();
            qsizetype end = text.indexOf(QLatin1Char(')'), i);
            if (end < 0)
                end = text.size() - 1;
            words << Word{text.mid(i, end - i + 1), QChar(), 0};
            i = end;
        } else if (ch == QLatin1Char(';')) {
            flush();
            words << Word{text.mid(i), QChar(), 0};
            break;
        } else if (ch.isLetter()) {
            flush();
            word.letter = ch.toUpper();
            word.text = word.letter;
        } else if (!ch.isSpace()) {
            word.text += ch;
        }
    }
    flush();
    return words;
}

// The line without its comments: parenthesised ones and a ';' comment to its end
// (where the board reads ';' as one).
QString withoutComments(const QString &line, bool semicolonComments = true)
{
    // Most lines have none: they are taken as they are.
    if (!line.contains(QLatin1Char('(')) && !line.contains(QLatin1Char(';')))
        return line;
    QString out;
    bool inParenthesis = false;
    for (const QChar ch : line) {
        if (inParenthesis) {
            inParenthesis = ch != QLatin1Char(')');
        } else if (ch == QLatin1Char('(')) {
            inParenthesis = true;
        } else if (ch == QLatin1Char(';') && semicolonComments) {
            break;
        } else {
            out += ch;
        }
    }
    return out;
}

// The line without spaces and tabs.
QString withoutBlanks(const QString &line)
{
    return QString(line).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
}

// The text of the line's comments, parenthesised or after a ';', in their order.
QString commentText(const QString &line)
{
    QStringList comments;
    QString comment;
    bool inParenthesis = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (inParenthesis) {
            if (ch == QLatin1Char(')')) {
                comments << comment.trimmed();
                comment.clear();
                inParenthesis = false;
            } else {
                comment += ch;
            }
        } else if (ch == QLatin1Char('(')) {
            inParenthesis = true;
        } else if (ch == QLatin1Char(';')) {
            comments << line.mid(i + 1).trimmed();
            break;
        }
    }
    if (inParenthesis)
        comments << comment.trimmed();
    comments.removeAll(QString());
    return comments.join(QLatin1Char(' '));
}

bool isToolChange(const Word &w)
{
    return w.letter == QLatin1Char('M') && std::lround(w.value * 10) == 60;
}

// The modal motion word a move in this mode carries; empty for rapids and modes
// that are no plain move.
QString motionWordOf(gcode::Motion motion)
{
    switch (motion) {
    case gcode::Motion::Linear:
        return QStringLiteral("G1");
    case gcode::Motion::Clockwise:
        return QStringLiteral("G2");
    case gcode::Motion::CounterClockwise:
        return QStringLiteral("G3");
    default:
        return QString();
    }
}

// What starts the spindle and the coolant again as the file had them.
QStringList restartLines(const gcode::State &file)
{
    QStringList out;
    if (file.modes.spindle != gcode::Spindle::Off)
        out << QStringLiteral("%1 S%2")
                   .arg(file.modes.spindle == gcode::Spindle::Clockwise ? QLatin1String("M3")
                                                                        : QLatin1String("M4"))
                   .arg(gcodeNumber(file.spindleSpeed));
    if (file.modes.flood)
        out << QStringLiteral("M8");
    if (file.modes.mist)
        out << QStringLiteral("M7");
    return out;
}

bool isMotionGWord(double value)
{
    return value == 0 || value == 1 || value == 2 || value == 3;
}

// Modal G words that only set how the block's move is read (plane, units, cutter
// and tool offset off, machine coordinates, coordinate system, path mode, motion
// cancel, distance, arc and feed mode). They hold for both halves of a split move.
bool isModalGWord(double value)
{
    static const float modal[] = {17, 18, 19, 20, 21, 40, 49, 53, 54,    55, 56,
                                  57, 58, 59, 61, 64, 80, 90, 91, 91.1f, 93, 94};
    return inTable(modal, value);
}

QString feedWord(double rate)
{
    return QStringLiteral("F") + gcodeNumber(rate);
}

// A limit's feed as written: cut, not rounded, to the six digits a number keeps,
// so that the rate the board reads never exceeds it.
QString limitFeedWord(double rate)
{
    if (!(rate > 0))
        return feedWord(rate);
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(rate)));
    return feedWord(std::floor(rate * scale * (1 + 1e-12)) / scale);
}

QString motionWord(double mode)
{
    return QStringLiteral("G") + gcodeNumber(mode);
}

// Appends a word to a rewritten line, keeping a trailing ';' comment last so the
// word is not swallowed by it.
void appendWord(QString &line, const QString &word)
{
    const qsizetype comment = line.indexOf(';');
    if (comment < 0)
        line = (line.trimmed() + ' ' + word).trimmed();
    else
        line = (line.left(comment).trimmed() + ' ' + word + ' ' + line.mid(comment)).trimmed();
}

// classifySystemLine for a line already without its comments and blanks.
lineprep::SystemLine classifyBareSystemLine(const QString &bare)
{
    if (!bare.startsWith(QLatin1Char(grbl::systemCommandPrefix)))
        return lineprep::SystemLine::NotSystem;
    const QString read = bare.toUpper();
    if (read.startsWith(QLatin1String(grbl::jogCommandPrefix)))
        return lineprep::SystemLine::Harmless;
    for (const char *harmless : grbl::harmlessSystemCommands)
        if (read == QLatin1String(harmless))
            return lineprep::SystemLine::Harmless;
    return lineprep::SystemLine::ChangesBoard;
}

} // namespace

bool FilterNotes::add(const QString &note)
{
    ++total_;
    const auto found = index_.constFind(note);
    if (found != index_.constEnd()) {
        ++kinds_[*found].count;
    } else if (kinds_.size() < keptKinds) {
        index_.insert(note, int(kinds_.size()));
        kinds_.append({note, 1});
    } else {
        ++unlisted_;
    }
    return total_ <= shownNotes;
}

void FilterNotes::clear()
{
    kinds_.clear();
    index_.clear();
    total_ = 0;
    unlisted_ = 0;
}

namespace lineprep {

bool executesG(grbl::Generation generation, double code)
{
    if (inTable(grbl::gCodesV08, code))
        return true;
    if (generation == grbl::Generation::Early || generation == grbl::Generation::V08)
        return false;
    if (inTable(grbl::gCodesAddedV09, code))
        return true;
    return generation == grbl::Generation::V11 && inTable(grbl::gCodesAddedV11, code);
}

bool executesM(grbl::Generation generation, double code)
{
    return inTable(grbl::mCodesV08, code) ||
           (generation == grbl::Generation::V11 && inTable(grbl::mCodesAddedV11, code));
}

SystemLine classifySystemLine(const QString &line)
{
    return classifyBareSystemLine(withoutBlanks(withoutComments(line)));
}

bool toolChangeMovesLeaveG0(const ControlParams &options)
{
    return options.toolChangeAt == ControlParams::ToolChangeAt::Point;
}

// G28 and G30 take the machine to the position the board stores, all axes at once;
// "G91 G28 Z0" first names the tool's own point as the one to pass through and
// moves Z alone, so the tool rises before it crosses. A point of the options goes
// in machine coordinates (G53, in millimetres): up before across, across before
// down.
QStringList toolChangeMoves(const ControlParams &options, double machineZ,
                            const gcode::Modes &modes)
{
    using At = ControlParams::ToolChangeAt;
    if (options.toolChangeAt == At::Here)
        return {};
    if (options.toolChangeAt != At::Point) {
        const QString go =
            options.toolChangeAt == At::G28 ? QStringLiteral("G28") : QStringLiteral("G30");
        return {QStringLiteral("G91 %1 Z0").arg(go),
                modes.incremental ? go : QStringLiteral("G90 %1").arg(go)};
    }
    const double *point = options.toolChangePoint;
    const QString z = QStringLiteral("G53 G0 Z%1").arg(gcodeNumber(point[2]));
    const QString xy =
        QStringLiteral("G53 G0 X%1 Y%2").arg(gcodeNumber(point[0]), gcodeNumber(point[1]));
    QStringList out = point[2] >= machineZ ? QStringList{z, xy} : QStringList{xy, z};
    if (modes.inches) {
        out.first().prepend(QStringLiteral("G21 "));
        out << QStringLiteral("G20");
    }
    return out;
}

int lineBufferUse(const QString &line, grbl::Generation generation)
{
    // ';' comments came with 0.9; the earlier boards keep the ';' and what follows.
    const bool semicolonComments =
        generation == grbl::Generation::V09 || generation == grbl::Generation::V11;
    return int(withoutBlanks(withoutComments(line, semicolonComments)).size());
}

// A word the board does not read is removed with a note. An unsupported G code that
// is more than a cancel changes what the line's axis words mean (a probe, a tool or
// cutter offset, another cycle): the line is then rejected rather than sent as a
// plain move. A P, L or R used only by a removed code goes with it, and so does a
// word the board does not read on a line with a removed G code (G43's H, G41's D).
// The line comes without its comments.
FilteredLine filterLineCommands(const QString &line, grbl::Generation generation)
{
    const QList<Word> words = readWords(line);

    // What the kept commands read, and the first removed codes.
    bool usesP = false, usesL = false, usesR = false;
    QString removedCode; // G or M
    QString removedG;
    QString meaningChanger;
    for (const Word &w : words) {
        if (w.letter == 'G') {
            if (executesG(generation, w.value)) {
                usesP |= w.value == 4 || w.value == 10;
                usesL |= w.value == 10;
                usesR |= w.value == 2 || w.value == 3;
            } else {
                if (removedCode.isEmpty())
                    removedCode = w.text;
                if (removedG.isEmpty())
                    removedG = w.text;
                if (meaningChanger.isEmpty() && !inTable(grbl::gCodesSettingOnly, w.value))
                    meaningChanger = w.text;
            }
        } else if (w.letter == 'M') {
            if (executesM(generation, w.value))
                usesP |= w.value == 56;
            else if (removedCode.isEmpty())
                removedCode = w.text;
        }
    }
    const auto ownedByRemoved = [&](QChar letter) {
        return (letter == 'P' && !usesP) || (letter == 'L' && !usesL) || (letter == 'R' && !usesR);
    };

    FilteredLine out;
    QStringList kept;
    bool moves = false;
    for (const Word &w : words) {
        const QChar letter = w.letter;
        if (letter == 'G') {
            if (executesG(generation, w.value))
                kept << w.text;
            else
                out.notes << QCoreApplication::translate("LinePreparation",
                                                         "Removed unsupported G command '%1'")
                                 .arg(w.text);
        } else if (letter == 'M') {
            if (executesM(generation, w.value))
                kept << w.text;
            else
                out.notes << QCoreApplication::translate("LinePreparation",
                                                         "Removed unsupported M command '%1'")
                                 .arg(w.text);
        } else if (letter == grbl::lineNumberLetter) {
            continue;
        } else if (isOneOf(grbl::boardWordLetters, letter)) {
            if (!removedCode.isEmpty() && ownedByRemoved(letter)) {
                out.notes << QCoreApplication::translate(
                                 "LinePreparation", "Removed unsupported command '%1' part of '%2'")
                                 .arg(w.text, removedCode);
            } else {
                kept << w.text;
                moves |= isOneOf(grbl::motionWordLetters, letter);
            }
        } else if (!removedG.isEmpty()) {
            out.notes << QCoreApplication::translate(
                             "LinePreparation", "Removed unsupported command '%1' part of '%2'")
                             .arg(w.text, removedG);
        } else {
            out.notes << QCoreApplication::translate("LinePreparation",
                                                     "Removed unsupported command '%1'")
                             .arg(w.text);
        }
    }

    if (!meaningChanger.isEmpty() && moves) {
        out.notes.clear();
        out.rejection = QCoreApplication::translate(
                            "LinePreparation",
                            "the board does not support '%1', and the rest of the line would "
                            "move the machine without it")
                            .arg(meaningChanger);
        return out;
    }
    out.line = kept.join(' ');
    return out;
}

QStringList filterSummary(const FilterNotes &notes)
{
    QStringList out;
    for (const FilterNotes::Kind &kind : notes.kinds())
        out << (kind.count == 1 ? kind.text
                                : QCoreApplication::translate("LinePreparation", "%1 (%2 times)")
                                      .arg(kind.text)
                                      .arg(kind.count));
    if (notes.unlisted() > 0)
        out << QCoreApplication::translate("LinePreparation", "%1 more note(s) of other kinds")
                   .arg(notes.unlisted());
    if (notes.total() > FilterNotes::shownNotes)
        out << QCoreApplication::translate(
                   "LinePreparation",
                   "Only the first %1 notes were shown as they happened; %2 more were counted.")
                   .arg(FilterNotes::shownNotes)
                   .arg(notes.total() - FilterNotes::shownNotes);
    return out;
}

QString reduceLinePrecision(const QString &line, int lineBufferLength, QString &report)
{
    report.clear();
    QString compact = line.split(' ', Qt::SkipEmptyParts).join(QString());
    if (compact.isEmpty() || !compact.at(0).isLetter())
        return line;
    compact = withoutComments(compact);

    int excess = int(compact.length()) - lineBufferLength;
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
        const qsizetype point = word.indexOf('.');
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
    if (insufficient) {
        logError("Unable to remove enough decimal places for command (will be truncated): %s",
                 qPrintable(line));
        report = QCoreApplication::translate("LinePreparation", "Error, insufficent reduction '%1'")
                     .arg(result);
        logError("%s", report.toUtf8().constData());
        return result;
    }
    report = QCoreApplication::translate("LinePreparation", "Precision reduced '%1'").arg(result);
    return result;
}

// A Z move faster than the limit (a rapid, a feed above it, or a feed the file never
// set) goes at the limit as a G1; with XY words on the line it is split, so the tool
// crosses at the higher of the two heights: down runs XY first, then Z; up runs Z
// first, then XY. An arc whose plane holds Z (G18, G19) is not split, which would
// make it another arc: it runs whole at the limit. Where the board is left at the
// limit rate or in G1 while the file wants its own feed or mode, the next line that
// moves gives them back (the options' XY rate stands in for a feed the file never
// set).
//
// The file's own lines decide, as the interpreter follows them: the units in force
// (the limit and the XY rate are options in the units of manual commands, the
// lines' feeds in the file's), the Z the move starts from through G10, G92, G53 and
// G91, and the motion mode and feed. A split whose direction the file does not tell
// (after a probe or homing) is refused: the job stops before it.
//
// Lines are only rewritten when every G word on them is a move (G0 to G3) or a
// modal setting; anything else (G4, G10, G28, G30, G38.x, G92 ...) uses its axis
// words for something other than a feed move and goes out as written, as do the
// board's own "$" commands and lines the board would refuse.
ZRateLimited limitZRate(const QString &line, const ControlParams &options,
                        const gcode::Interpreter &file, ZRateMemory &memory)
{
    ZRateLimited out;
    out.lines = QStringList{line};
    if (line.trimmed().startsWith(QLatin1Char(grbl::systemCommandPrefix)))
        return out;
    const QList<Word> words = readWords(line);
    gcode::Interpreter after = file;
    const gcode::LineOutcome &outcome = after.take(line.toLatin1().toStdString());
    const gcode::State &state = after.state();

    const Word *motion = nullptr;
    const Word *feed = nullptr;
    const Word *z = nullptr;
    bool plain = true, moves = false, zOnly = true, otherMotion = false;
    for (const Word &w : words) {
        if (w.letter == 'G') {
            if (isMotionGWord(w.value))
                motion = &w;
            else if (w.value == 80 || (w.value > 38 && w.value < 39))
                otherMotion = true;
            if (!isMotionGWord(w.value) && !isModalGWord(w.value))
                plain = false;
        } else if (w.letter == 'F') {
            feed = &w;
        } else if (w.letter == 'Z') {
            z = &w;
            moves = true;
        } else if (isOneOf(grbl::motionWordLetters, w.letter) || w.letter == 'R') {
            moves |= w.letter != 'R';
            zOnly = false;
        }
    }

    const gcode::Motion mode = state.modes.motion;
    const bool rapid = mode == gcode::Motion::Rapid;
    const bool arc = mode == gcode::Motion::Clockwise || mode == gcode::Motion::CounterClockwise;
    const bool feedMove = mode == gcode::Motion::Linear || arc;
    if (outcome.refused() || !plain || (!rapid && !feedMove) || state.modes.inverseTime) {
        if (feed)
            memory.feedPending = false;
        if (motion || otherMotion)
            memory.motionPending = false;
        return out;
    }

    // Rates in the file's units per minute; the interpreter keeps millimetres.
    const double fileScale = state.modes.inches ? 1 / units::mmPerInch : 1.0;
    const double optionScale = options.useMMForManualCommands ? 1.0 : units::mmPerInch;
    const double limit = options.zRateLimitAmount * optionScale * fileScale;
    const bool fileFeedSet = state.feed > 0;
    const double fileRate =
        fileFeedSet ? state.feed * fileScale : options.xyRateAmount * optionScale * fileScale;
    // Within a rounding of the units' conversion, a feed at the limit is the limit.
    const auto above = [](double rate, double bound) {
        return rate > bound * (1 + 1e-9);
    };
    const bool limited = z && (rapid || !fileFeedSet || above(fileRate, limit));
    if (!limited) {
        QString restored = line.trimmed();
        if (moves && memory.motionPending && !motion && !rapid)
            restored.prepend(motionWordOf(mode) + ' ');
        else if (moves && memory.motionPending && !motion)
            restored.prepend(QStringLiteral("G0 "));
        if (moves && memory.feedPending && !feed)
            appendWord(restored, feedWord(fileRate));
        if (feed || (moves && memory.feedPending))
            memory.feedPending = false;
        if (motion || (moves && memory.motionPending))
            memory.motionPending = false;
        if (restored == line.trimmed())
            return out;
        out.message =
            QCoreApplication::translate("LinePreparation", "XY-Rate Limit FIX: [%1]=>[%2]")
                .arg(line, restored);
        out.lines = QStringList{restored};
        return out;
    }

    // An arc whose plane holds Z keeps its shape: the whole arc at the limit.
    if (arc && state.modes.plane != gcode::Plane::XY) {
        QStringList kept;
        for (const Word &w : words)
            kept << (&w == feed ? limitFeedWord(limit) : w.text);
        QString limitedArc = kept.join(' ');
        if (!feed)
            appendWord(limitedArc, limitFeedWord(limit));
        memory.feedPending = fileFeedSet ? above(fileRate, limit) || above(limit, fileRate) : true;
        out.message = QCoreApplication::translate("LinePreparation", "Z-Rate Limit: [%1]=>[%2]")
                          .arg(line, limitedArc);
        out.lines = QStringList{limitedArc};
        return out;
    }

    // Which way the move goes: by the sign of its Z in G91, else from where the file
    // left the tool to where the line sends it.
    bool down = z->value < 0;
    if (!state.modes.incremental && !zOnly) {
        const gcode::Move *move =
            outcome.moveCount > 0 ? &outcome.moves[outcome.moveCount - 1] : nullptr;
        const gcode::AxisMask zAxis = gcode::axisBit(gcode::AxisZ);
        if (!move || !(move->fromKnown & zAxis) || !(move->toKnown & zAxis)) {
            out.lines.clear();
            out.rejection = QCoreApplication::translate(
                                "LinePreparation",
                                "the Z-rate limit must split '%1', and the file has not said "
                                "where Z is since it probed or homed: give Z a move of its own "
                                "first")
                                .arg(line.trimmed());
            return out;
        }
        down = move->to[gcode::AxisZ] < move->from[gcode::AxisZ];
    }

    // The Z half runs as G1 at the limit (a slow rate written on a rapid line is kept).
    const double written = feed ? feed->value : 0;
    const double zFeed = rapid && feed && !above(written, limit) ? written : limit;
    const QString zFeedWord = zFeed == limit ? limitFeedWord(limit) : feedWord(zFeed);
    const bool zSetsG1 = mode != gcode::Motion::Linear;
    const bool zFeedIsFiles = fileFeedSet && !above(fileRate, zFeed) && !above(zFeed, fileRate);
    const bool xyLast = !zOnly && !down;
    // The XY half carries the file's F where the board's would differ from it.
    const bool xyNeedsFeed = xyLast ? !zFeedIsFiles : (memory.feedPending && !rapid);
    const bool xyNeedsMode = zSetsG1 && !motion && (xyLast || memory.motionPending);

    QStringList zWords, xyWords;
    for (const Word &w : words) {
        if (w.letter == 'G') {
            const bool isMotion = isMotionGWord(w.value);
            zWords << (isMotion && w.value != 1 ? QStringLiteral("G1") : w.text);
            xyWords << w.text;
        } else if (w.letter == 'F') {
            zWords << zFeedWord;
            if (zFeed != w.value)
                xyWords << w.text;
        } else if (w.letter == 'Z' || zOnly) {
            zWords << w.text;
        } else {
            xyWords << w.text;
        }
    }
    QString zLine = zWords.join(' ');
    QString xyLine = xyWords.join(' ');
    if (zSetsG1 && !motion)
        zLine.prepend(QStringLiteral("G1 "));
    if (!feed)
        appendWord(zLine, zFeedWord);
    if (xyNeedsMode)
        xyLine.prepend(motionWord(rapid ? 0 : mode == gcode::Motion::Clockwise ? 2 : 3) + ' ');
    if (xyNeedsFeed && !feed)
        appendWord(xyLine, feedWord(fileRate));

    if (zOnly)
        out.lines = QStringList{zLine};
    else if (down)
        out.lines = QStringList{xyLine, zLine};
    else
        out.lines = QStringList{zLine, xyLine};

    if (xyLast) {
        memory.feedPending = false;
        memory.motionPending = false;
    } else {
        memory.feedPending = !zFeedIsFiles;
        memory.motionPending = zSetsG1;
    }
    out.message =
        out.lines.size() == 1
            ? QCoreApplication::translate("LinePreparation", "Z-Rate Limit: [%1]=>[%2]")
                  .arg(line, out.lines[0])
            : QCoreApplication::translate("LinePreparation", "Z-Rate Limit: [%1]=>[%2,%3]")
                  .arg(line, out.lines[0], out.lines[1]);
    return out;
}

// Each line as the board can hold it. A line longer than the board's line buffer
// goes without its comments (the board would leave them out too, but the line
// would overrun the buffer on its way in); one whose words alone do not fit is not
// sent at all, rather than cut by the board, which on 0.8 and 0.9 then runs the
// rest as a line of its own. A line that was nothing but a comment goes away.
static void fitLineBuffer(PreparedLine &out, const LineBoard &board)
{
    QStringList fitted;
    for (const QString &prepared : std::as_const(out.lines)) {
        QString line = prepared;
        if (line.size() > board.lineChars)
            line = withoutComments(line).trimmed();
        const int used = lineBufferUse(line, board.generation);
        if (used > board.lineChars) {
            out.lines.clear();
            out.rejection =
                QCoreApplication::translate(
                    "LinePreparation", "'%1' holds %2 characters once spaces and comments are left "
                                       "out; the board's line buffer holds %3")
                    .arg(line)
                    .arg(used)
                    .arg(board.lineChars);
            return;
        }
        if (!line.isEmpty())
            fitted << line;
    }
    out.lines = fitted;
}

// The filter's note on something it removed, counted in the job's memory; shown
// and logged while it is one of the job's first notes.
static void noteRemoval(PreparedLine &out, LineMemory &memory, const QString &note)
{
    out.filterNotes << note;
    if (memory.filterNotes.add(note)) {
        logWarn("%s", qPrintable(note));
        out.shownNotes << note;
    }
}

// The line-text rule comes first, so that no filter setting lets a real-time or
// control byte through. The board's own "$" commands are never read as G-code:
// the filter and the limiter leave them as written, and one that would change the
// board's settings or state goes out only where the options allow it. Z-rate
// limiting runs before compaction and precision reduction, so that compaction
// applies to each line it produces, and the fit to the board's line buffer comes
// last: the lines that go out respect the Z rate and fit the board.
PreparedLine prepareFileLine(const QString &fileLine, const ControlParams &options,
                             const LineBoard &board, LineMemory &memory)
{
    PreparedLine out;
    const linetext::BoardLine safe = linetext::forBoard(fileLine);
    if (!safe.rejection.isEmpty()) {
        out.rejection = safe.rejection;
        return out;
    }
    QString line = QString::fromLatin1(safe.bytes);
    // The line's code, without its comments, and without blanks: read once, as this
    // runs for every line of a job.
    const QString code = withoutComments(line);
    const QString bare = withoutBlanks(code);
    // No board runs a program delimiter; sent, it would only be refused.
    if (bare == QLatin1Char(grbl::programDelimiter)) {
        if (options.filterFileCommands)
            noteRemoval(
                out, memory,
                QCoreApplication::translate("LinePreparation", "Removed program delimiter '%1'")
                    .arg(QLatin1Char(grbl::programDelimiter)));
        return out;
    }

    const SystemLine system = classifyBareSystemLine(bare);
    if (system == SystemLine::ChangesBoard && !options.allowSettingsLines) {
        out.rejection = QCoreApplication::translate(
                            "LinePreparation",
                            "'%1' would change the board's own settings or state; a job sends "
                            "such a line only where the options allow settings lines in jobs")
                            .arg(line.trimmed());
        return out;
    }
    // The file's state before the line; the line as the file means it, once the
    // limiter has read it, is followed into the next.
    const gcode::State before = memory.interpreter.state();
    const auto follow = [&](const QString &meant) {
        memory.interpreter.take(meant.toLatin1().toStdString());
    };
    const bool commented = code.size() != line.size();
    const QString comment = commented ? commentText(line) : QString();
    const bool commentOnly = bare.isEmpty();
    const QString nameBefore =
        std::exchange(memory.commentBefore, commentOnly ? comment : QString());

    if (system != SystemLine::NotSystem) {
        out.lines = QStringList{(options.filterFileCommands ? code : line).trimmed()};
        fitLineBuffer(out, board);
        follow(out.lines.value(0));
        return out;
    }

    // A tool change the board cannot make: the rest of the line goes without its M6,
    // once the job has paused for the operator (or at once, as for a dry run).
    // Only a line with an M word can hold one.
    QList<Word> words;
    if (!executesM(board.generation, 6) && bare.contains(QLatin1Char('M'), Qt::CaseInsensitive))
        words = readWords(code);
    if (std::any_of(words.cbegin(), words.cend(), isToolChange)) {
        std::optional<int> tool;
        QStringList rest;
        for (const Word &w : std::as_const(words)) {
            // A T word no board takes names no tool to ask the operator for.
            if (w.letter == QLatin1Char('T'))
                tool = w.value >= 0 && w.value <= gcode::mostToolNumber ? int(w.value) : -1;
            if (!isToolChange(w))
                rest << w.text;
        }
        line = rest.join(QLatin1Char(' '));
        if (options.pauseForToolChange) {
            ToolChange change;
            change.tool = tool ? *tool : (before.tool > 0 ? before.tool : -1);
            change.name = comment.isEmpty() ? nameBefore : comment;
            change.restart = restartLines(before);
            change.modes = before.modes;
            out.toolChange = change;
        } else {
            out.toolChangeSkipped = true;
        }
    }

    if (options.filterFileCommands) {
        const FilteredLine filtered = filterLineCommands(withoutComments(line), board.generation);
        for (const QString &note : filtered.notes)
            noteRemoval(out, memory, note);
        if (!filtered.rejection.isEmpty()) {
            out.rejection = filtered.rejection;
            return out;
        }
        line = filtered.line;
    }
    line = line.trimmed();
    if (line.isEmpty())
        return out;
    // The file's motion mode back on its next move, where the program left G0.
    if (memory.motionToGiveBack) {
        words = readWords(line);
        const bool ownMotion = std::any_of(words.cbegin(), words.cend(), [](const Word &w) {
            return w.letter == QLatin1Char('G') &&
                   (isMotionGWord(w.value) || w.value == 80 || (w.value > 38 && w.value < 39));
        });
        const bool moves = std::any_of(words.cbegin(), words.cend(), [](const Word &w) {
            return isOneOf(grbl::motionWordLetters, w.letter);
        });
        if (ownMotion)
            memory.motionToGiveBack.reset();
        else if (moves)
            line.prepend(motionWordOf(*std::exchange(memory.motionToGiveBack, std::nullopt)) +
                         QLatin1Char(' '));
    }

    out.lines = QStringList{line};
    if (options.zRateLimit) {
        ZRateLimited limited = limitZRate(line, options, memory.interpreter, memory.zRate);
        if (!limited.rejection.isEmpty()) {
            out.lines.clear();
            out.rejection = limited.rejection;
            return out;
        }
        out.lines = limited.lines;
        out.zRateMessage = limited.message;
    }
    if (options.reducePrecisionForLongLines) {
        for (QString &l : out.lines) {
            QString report;
            l = reduceLinePrecision(l, options.grblLineBufferLen, report);
            if (!report.isEmpty())
                out.precisionReports << report;
        }
    }
    fitLineBuffer(out, board);
    follow(line);
    return out;
}

} // namespace lineprep
