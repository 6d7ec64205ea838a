// The classification of board lines, the text shown for them, and the readers
// of banners and of "$I" replies, all on arbitrary board bytes.

#include "fuzzcheck.h"
#include "link/boardreplies.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));

    for (QStringView raw : QStringView(text).tokenize(u'\n')) {
        const QString line = raw.toString();
        const BoardReply reply = classifyReply(line);
        const QString trimmed = line.trimmed();
        FUZZ_CHECK((reply.kind == ReplyKind::Empty) == trimmed.isEmpty());
        if (reply.kind == ReplyKind::Ok)
            FUZZ_CHECK(trimmed == QLatin1String("ok"));
        if (reply.kind == ReplyKind::Error || reply.kind == ReplyKind::Alarm)
            FUZZ_CHECK(reply.code >= 0);

        // Only numbered errors and alarms and board messages are shown otherwise
        // than they came.
        const QString shown = shownReply(line);
        const bool rewritten =
            ((reply.kind == ReplyKind::Error || reply.kind == ReplyKind::Alarm) &&
             reply.code > 0) ||
            reply.kind == ReplyKind::Message;
        if (!rewritten)
            FUZZ_CHECK(shown == line);
        else if (reply.kind != ReplyKind::Message && shown != line)
            FUZZ_CHECK(shown.startsWith(trimmed));
    }

    if (const std::optional<BannerInfo> banner = recognizeBanner(text)) {
        if (banner->parsed)
            FUZZ_CHECK(!banner->description.isEmpty() && banner->major >= 0 && banner->minor >= 0);
    }

    const BuildInfo info = readBuildInfo(text);
    if (info.bufferSize)
        FUZZ_CHECK(*info.bufferSize > 0);
    FUZZ_CHECK(info.preloadRoom() > 0);
    return 0;
}
