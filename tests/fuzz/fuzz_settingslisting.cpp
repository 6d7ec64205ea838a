// The readers of the settings listing, the parser state and the offsets listing on
// arbitrary board replies, and the check that guards a value before it is written
// back.

#include "fuzzcheck.h"
#include "link/settingslisting.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// The definition the write check must keep: not empty, printable ASCII, and none
// of the characters the board takes as real-time commands.
bool safeByDefinition(QStringView value)
{
    if (value.isEmpty())
        return false;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || u == u'?' || u == u'~' || u == u'!')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));

    for (const BoardSetting &setting : readSettingsListing(text)) {
        FUZZ_CHECK(setting.number >= 0);
        if (settingValueIsSafe(setting.value))
            FUZZ_CHECK(safeByDefinition(setting.value));
    }

    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (const std::optional<QStringList> words = readParserState(line)) {
            for (const QString &word : *words)
                FUZZ_CHECK(!word.isEmpty() && !word.contains(u' ') && !word.contains(u']'));
            const std::optional<int> system = activeWorkSystem(*words);
            FUZZ_CHECK(!system || (*system >= 0 && *system < 6));
        }
        // Any text as an edited value: what passes the check is safe to write.
        if (settingValueIsSafe(line))
            FUZZ_CHECK(safeByDefinition(line));
    }
    // Offsets are finite numbers, whatever the reply.
    if (const std::optional<WorkOffsets> offsets = readOffsetsListing(text)) {
        for (const WorkOffsets::Axes &axes : offsets->systems)
            for (double v : axes)
                FUZZ_CHECK(std::isfinite(v));
        for (double v : offsets->g92)
            FUZZ_CHECK(std::isfinite(v));
        FUZZ_CHECK(std::isfinite(offsets->toolLength));
    }
    return 0;
}
