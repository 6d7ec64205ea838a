#pragma once

#include <cstdint>
#include <string_view>

// Reading the words of one G-code line the way Grbl reads them, over its bytes:
// blanks and control bytes drop out wherever they are (so "X1 0" is X10), a
// comment in parentheses is taken out and the line goes on after it (an unclosed
// one runs to the end of the line), ";" ends the line, letters count in either
// case, and every letter carries a number: an optional sign, digits and at most
// one decimal point, at least one digit. Nothing is allocated.
namespace gcode {

// What a line is, before its words mean anything.
enum class LineKind : std::uint8_t {
    Empty,     // nothing but blanks and comments
    Block,     // G-code words
    System,    // a command for the board itself: "$H", "$J=...", "$X"...
    Delimiter, // "%" alone: where a program starts or ends
    OverLong,  // longer than a job line may be: its bytes were never read
};

// Why the board cannot read a line's words.
enum class LexError : std::uint8_t {
    None,
    ExpectedLetter, // a word that does not start with a letter ("%", "*", "X1.2.3")
    BadNumber,      // a letter without a number, or a number out of a double's range
    TooManyWords,   // more words than a block can hold without repeating one
};

// The "$" commands that change what the interpreter follows.
enum class SystemCommand : std::uint8_t {
    Other,
    Home,         // "$H": the homing cycle; where it ends is the board's to know
    Jog,          // "$J=": a move that leaves the modal state alone
    ResetOffsets, // "$RST=#", "$RST=*": work offsets and stored positions cleared
};

struct Word
{
    char letter; // 'A' to 'Z'
    double value;
};

// The words of one line, in their order.
struct LexedLine
{
    // More than a block can hold without repeating a word or a modal group.
    static constexpr int maxWords = 48;

    LineKind kind = LineKind::Empty;
    LexError error = LexError::None;
    // Byte offset in the line of the word in error.
    int errorAt = 0;
    // The line starts with "/": the block-delete mark.
    bool blockDelete = false;
    SystemCommand system = SystemCommand::Other;
    // For a System line: the line from its "$" on, as written.
    std::string_view systemText;
    int wordCount = 0;
    // For a Block line its words; for a jog those after "$J=".
    Word words[maxWords];

    bool readable() const { return error == LexError::None; }
};

// Reads one line, without its line end, into out.
void lex(std::string_view line, LexedLine &out);

} // namespace gcode
