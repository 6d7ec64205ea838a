/*
 * Checks the lexer by turning what it finds in a line into one short string and comparing that
 * with the string expected. The table in readsWords_data() feeds readsWords(), which passes each
 * row through describe(), so kind, words, error and error position are checked in a single
 * comparison. A second test skips the strings and compares generated numbers as doubles, because
 * the printed form is rounded and would hide small differences.
 */
#include "common/gcodelexer.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace gcode;

namespace {

// The kind, then each word as letter and value, or the error and where it is.
QString describe(const QByteArray &line)
{
    LexedLine lexed;
    lex(std::string_view(line.constData(), std::size_t(line.size())), lexed);
    // Enum values index these tables directly, here and for systems and errors below, so the
    // strings must stay in the order of the enumerators. A reordered enum would still compile and
    // print the wrong name.
    static const char *const kinds[] = {"empty", "block", "system", "delimiter", "overlong"};
    static const char *const systems[] = {"", " home", " jog", " reset-offsets"};
    QStringList parts{QString::fromLatin1(kinds[int(lexed.kind)])};
    if (lexed.kind == LineKind::System)
        parts.last() += QString::fromLatin1(systems[int(lexed.system)]);
    if (lexed.blockDelete)
        parts << "/";
    for (int k = 0; k < lexed.wordCount; ++k) {
        const double v = lexed.words[k].value;
        // Negative zero compares equal to 0, so only signbit can tell it apart. Fifteen digits
        // keep values such as 10.5 readable.
        const QString text = v == 0 && std::signbit(v) ? "-0" : QString::number(v, 'g', 15);
        parts << QChar(lexed.words[k].letter) + text;
    }
    static const char *const errors[] = {"", "expected-letter", "bad-number", "too-many-words"};
    // The error comes last, after the words read before it: "X1.2.3" gives "X1.2
    // expected-letter@4", the second point being at offset 4.
    if (!lexed.readable())
        parts << QStringLiteral("%1@%2").arg(errors[int(lexed.error)]).arg(lexed.errorAt);
    return parts.join(u' ');
}

} // namespace

// The words of a line as the board reads them.
class TestGCodeLexer : public QObject
{
    Q_OBJECT

private slots:
    void readsWords_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("words");

        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("blanks and control bytes") << QByteArray(" \t\v\f\x01 ") << "empty";
        QTest::newRow("comment only") << QByteArray("(only a comment)") << "empty";
        QTest::newRow("semicolon comment") << QByteArray("; G1 X1") << "empty";
        QTest::newRow("words") << QByteArray("G1 X10 Y-5.5 F1200") << "block G1 X10 Y-5.5 F1200";
        QTest::newRow("run together, lower case") << QByteArray("g1x10y-5") << "block G1 X10 Y-5";
        QTest::newRow("blanks inside a number") << QByteArray("X 1 0 . 5") << "block X10.5";
        QTest::newRow("comment inside a number") << QByteArray("X1(a)0") << "block X10";
        QTest::newRow("words after a comment") << QByteArray("X1 (a) Y2") << "block X1 Y2";
        QTest::newRow("unclosed comment ends the line") << QByteArray("X1 (a Y2") << "block X1";
        QTest::newRow("semicolon ends the line") << QByteArray("X1;Y2(Z3") << "block X1";
        QTest::newRow("parenthesis inside a semicolon comment")
            << QByteArray("X1 ; (a) Y2") << "block X1";
        QTest::newRow("signs and points") << QByteArray("X+.5 Y5. Z-0") << "block X0.5 Y5 Z-0";
        QTest::newRow("leading zeros") << QByteArray("G00000000003 X007.50") << "block G3 X7.5";
        QTest::newRow("fraction codes") << QByteArray("G38.2 G91.1") << "block G38.2 G91.1";
        QTest::newRow("block delete") << QByteArray(" /G0 X5") << "block / G0 X5";
        QTest::newRow("block delete alone") << QByteArray("/") << "empty /";
        QTest::newRow("program delimiter") << QByteArray(" % ") << "delimiter";
        QTest::newRow("program delimiter with a comment") << QByteArray("% (start)") << "delimiter";
        QTest::newRow("percent before words") << QByteArray("%G1") << "block expected-letter@0";
        // The percent sign in the comment is skipped, but offsets still count the comment's bytes,
        // so the last one is at 24.
        QTest::newRow("percent inside a line")
            << QByteArray("G1 X5 (50% stepover) Y5 %") << "block G1 X5 Y5 expected-letter@24";
        // A bad number is reported at its letter, here X at offset 3, not where the digits should
        // have begun.
        QTest::newRow("letter alone") << QByteArray("G1 X") << "block G1 bad-number@3";
        QTest::newRow("lone sign") << QByteArray("X-") << "block bad-number@0";
        QTest::newRow("lone point") << QByteArray("X.") << "block bad-number@0";
        QTest::newRow("letter after a letter") << QByteArray("X Y5") << "block bad-number@0";
        QTest::newRow("two points") << QByteArray("X1.2.3") << "block X1.2 expected-letter@4";
        QTest::newRow("exponent is a word of its own") << QByteArray("X1e5") << "block X1 E5";
        QTest::newRow("digits first") << QByteArray("10 G0") << "block expected-letter@0";
        QTest::newRow("byte above ASCII")
            << QByteArray("X1 \xc3\xa9") << "block X1 expected-letter@3";
        QTest::newRow("too large for a double")
            << QByteArray("X" + QByteArray(400, '9')) << "block bad-number@0";
        // 4e38 fits a double but lies above the largest single float, about 3.4e38. The next row's
        // 3e38 lies below it, and its added .5 is lost in the double.
        QTest::newRow("beyond the board's single floats")
            << QByteArray("X-4" + QByteArray(38, '0')) << "block bad-number@0";
        QTest::newRow("within them")
            << QByteArray("X3" + QByteArray(38, '0') + ".5") << "block X3e+38";
        QTest::newRow("too small for a double is zero")
            << QByteArray("X0." + QByteArray(400, '0') + "1") << "block X0";
        QTest::newRow("homing") << QByteArray("$H") << "system home";
        QTest::newRow("jog") << QByteArray(" $j=g91 x10 f100") << "system jog G91 X10 F100";
        // Offsets count from the start of the whole line, including the "$J=" before the words.
        QTest::newRow("jog that cannot be read") << QByteArray("$J=X") << "system jog bad-number@3";
        QTest::newRow("offsets reset") << QByteArray("$RST=#") << "system reset-offsets";
        QTest::newRow("settings restored only") << QByteArray("$RST=$") << "system";
        QTest::newRow("setting write") << QByteArray("$N0=G1X5F100") << "system";
        // G0 and 47 of the X1 words fill the 48 places. The 49th word starts at 2 + 47 * 3 + 1 =
        // 144, where the error is reported.
        QTest::newRow("too many words")
            << QByteArray("G0" + QByteArray(" X1").repeated(48))
            << "block G0" + QString(" X1").repeated(47) + " too-many-words@144";
    }

    void readsWords()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, words);
        QCOMPARE(describe(line), words);
    }

    // Numbers convert to the same double as the full conversion gives for the
    // same digits, whichever way the lexer takes: short, long, many zeros.
    void numbersConvertExactly()
    {
        // A fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int n = 0; n < 20000; ++n) {
            QByteArray text;
            const int sign = random.bounded(3);
            if (sign)
                text += sign == 1 ? '-' : '+';
            const int digits = 1 + random.bounded(26);
            // With 3 digits this ranges from 0 to 4: 0 puts the point first, 3 puts it last, and 4
            // matches no k below, leaving a whole number.
            const int point = random.bounded(digits + 2);
            const int zeros = random.bounded(3) == 0 ? random.bounded(30) : 0;
            // Runs one step past the last digit so that a trailing point can still be added.
            for (int k = 0; k <= digits; ++k) {
                if (k == point)
                    text += '.' + QByteArray(zeros, '0');
                if (k < digits)
                    text += char('0' + random.bounded(10));
            }
            bool ok = false;
            const double expected = QString::fromLatin1(text).toDouble(&ok);
            QVERIFY2(ok, text.constData());
            LexedLine lexed;
            const QByteArray line = "X" + text;
            lex(std::string_view(line.constData(), std::size_t(line.size())), lexed);
            QVERIFY2(lexed.readable() && lexed.wordCount == 1, text.constData());
            const double value = lexed.words[0].value;
            // Compared with == because QCOMPARE on doubles allows a small tolerance. The sign is
            // checked separately since "-0" equals "0".
            QVERIFY2(value == expected && std::signbit(value) == std::signbit(expected),
                     text.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestGCodeLexer)
#include "tst_gcodelexer.moc"
