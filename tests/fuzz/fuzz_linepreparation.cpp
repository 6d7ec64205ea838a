// The preparation of job-file lines on arbitrary files, under every combination
// of the options and board generations: whatever the file says, what goes to the
// board is plain text without real-time characters, a refused line sends nothing,
// every line sent fits the board's line buffer, and the filter leaves the file's
// feeds as they were.

#include "fuzzcheck.h"
#include "link/linepreparation.h"
#include "link/linetext.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

bool isTextForBoard(QChar c)
{
    const char16_t u = c.unicode();
    for (char r : grbl::realTimeInLine)
        if (u == char16_t(static_cast<unsigned char>(r)))
            return false;
    return u == char16_t(grbl::textTab) || (u >= grbl::firstTextChar && u <= grbl::highestTextChar);
}

// The values of the F words the board would read: outside comments, blanks
// removed as the board removes them.
QList<double> feeds(const QString &line)
{
    QString text;
    bool inParenthesis = false;
    for (QChar c : line) {
        if (inParenthesis)
            inParenthesis = c != u')';
        else if (c == u'(')
            inParenthesis = true;
        else if (c == u';')
            break;
        else if (c != u' ' && c != u'\t')
            text += c;
    }
    QList<double> out;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] != u'F' && text[k] != u'f')
            continue;
        qsizetype end = k + 1;
        while (end < text.size() &&
               (text[end].isDigit() || text[end] == u'.' || text[end] == u'-' || text[end] == u'+'))
            ++end;
        bool ok = false;
        const double value = QStringView(text).sliced(k + 1, end - k - 1).toDouble(&ok);
        out << (ok ? value : -1);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the options and the board; the rest is the file. The
    // seeds give that byte a line of its own: every option on for 0.8c ("W", settings
    // lines allowed), 0.9 ("'") and 1.1 ("7") in millimetres, and for 0.9 in inches
    // ("/"); the top bit picks the larger line buffer of grblHAL and FluidNC.
    const std::uint8_t choice = data[0];
    ControlParams params;
    params.filterFileCommands = choice & 1;
    params.zRateLimit = choice & 2;
    params.reducePrecisionForLongLines = choice & 4;
    params.useMMForManualCommands = !(choice & 8);
    params.allowSettingsLines = choice & 64;
    LineBoard board;
    board.generation = static_cast<grbl::Generation>((choice >> 4) % 4);
    board.lineChars =
        grbl::lineBufferChars(choice & 128 ? grbl::Firmware::GrblHAL : grbl::Firmware::Grbl);

    const QString file =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    LineMemory memory;
    for (QStringView raw : QStringView(file).tokenize(u'\n')) {
        const QString fileLine = raw.toString();
        const PreparedLine prepared = lineprep::prepareFileLine(fileLine, params, board, memory);
        if (!prepared.rejection.isEmpty()) {
            FUZZ_CHECK(prepared.lines.isEmpty());
            continue;
        }
        for (const QString &line : prepared.lines) {
            FUZZ_CHECK(!line.isEmpty());
            FUZZ_CHECK(lineprep::lineBufferUse(line, board.generation) <= board.lineChars);
            for (QChar c : line)
                FUZZ_CHECK(isTextForBoard(c));
        }
        if (params.filterFileCommands && !params.zRateLimit &&
            !params.reducePrecisionForLongLines && prepared.lines.size() == 1)
            FUZZ_CHECK(feeds(prepared.lines.front()) ==
                       feeds(QString::fromLatin1(linetext::forBoard(fileLine).bytes)));
    }
    return 0;
}
