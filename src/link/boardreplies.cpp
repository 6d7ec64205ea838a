/*
 * Turns the board's text into typed values and keeps no state between calls. classifyReply sorts a
 * single line into a kind, and the alarm and error predicates and shownReply work from its result.
 * recognizeBanner and readBuildInfo extract the firmware, its release and its capabilities, from
 * the banner and from the "$I" reply, and both name a board in the same form. Text that fits no
 * pattern yields a default or empty result instead of a failure.
 */
#include "link/boardreplies.h"

#include "link/boardcodes.h"
#include "link/decimaltext.h"

#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>

namespace {

using decimaltext::isDigit;

// Four digits keep a code at 9999 or below, so the conversion cannot overflow.
constexpr int maxCodeDigits = 4;

// "20" of "error:20"; 0 when the rest is not a plain number.
int codeOf(QStringView rest)
{
    // A longer number counts as text too: "error:12345" gives code 0, and callers then look at the
    // text.
    if (rest.size() > maxCodeDigits || !decimaltext::isDigits(rest))
        return 0;
    return rest.toInt();
}

// "$" digits "=": a settings listing line.
bool isSettingLine(QStringView line)
{
    // The shortest line that passes is "$0=", with an empty value.
    if (line.size() < 3 || line[0] != grbl::settingPrefix)
        return false;
    qsizetype i = 1;
    while (i < line.size() && isDigit(line[i]))
        ++i;
    while (i < line.size() && line[i] == u' ')
        ++i;
    // Spaces before the equals sign are allowed, as in "$13 = 0". They also advance i, so "$ =5"
    // gets past i > 1 and is refused by the digit test on line[1].
    return i > 1 && i < line.size() && line[i] == grbl::settingAssign && isDigit(line[1]);
}

// The caller must have checked both the prefix and the closing bracket. For "[MSG:Caution:
// Unlocked]", 23 characters with a prefix of 5, this takes 23 - 5 - 1 = 17 characters.
QString bracketInside(QStringView line, qsizetype prefixLength)
{
    return line.mid(prefixLength, line.size() - prefixLength - 1).trimmed().toString();
}

} // namespace

bool alarmLosesPosition(const BoardReply &reply)
{
    if (reply.kind != ReplyKind::Alarm)
        return false;
    // 1.1's numbers: 1 hard limit, 3 abort during cycle, 6 to 10 homing fail; the
    // older boards' texts for the same.
    if (reply.code > 0)
        return reply.code == 1 || reply.code == 3 || (reply.code >= 6 && reply.code <= 10);
    // Code 0 means that the alarm came as text. Only the beginning is compared, so words after it
    // do no harm.
    const QString text = reply.text.trimmed();
    return text.startsWith(QLatin1String("Hard limit"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("Abort during cycle"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("Homing fail"), Qt::CaseInsensitive);
}

bool isAlarmLock(const BoardReply &reply)
{
    // The text must match in full here, which works because classifyReply has trimmed it.
    return reply.kind == ReplyKind::Error &&
           (reply.code == grbl::alarmLockErrorCode ||
            (reply.code == 0 && reply.text == QLatin1String(grbl::alarmLockErrorText)));
}

bool isSettingsReadFailure(const BoardReply &reply)
{
    // The older text is compared by its beginning, since more may follow it.
    return reply.kind == ReplyKind::Error &&
           (reply.code == grbl::settingsReadFailCode ||
            (reply.code == 0 && reply.text.startsWith(QLatin1String(grbl::settingsReadFailText))));
}

BoardReply classifyReply(QStringView line)
{
    // The order of the tests matters: the strict forms come first and the banner, which is
    // searched for anywhere in the line, comes last. An error or bracketed line that mentions Grbl
    // is therefore not taken for a banner.
    const QStringView t = line.trimmed();
    BoardReply reply;
    // "error:20", "ALARM: Abort during cycle": the word, the colon, a code or a text.
    const auto coded = [&](const char *word) {
        // The size test must precede t[at]: a bare "error" would otherwise be read past its end.
        const qsizetype at = qstrlen(word);
        return t.startsWith(QLatin1String(word)) && t.size() > at &&
               t[at] == grbl::replyCodeSeparator;
    };
    const auto codedReply = [&](ReplyKind kind, const char *word) {
        reply.kind = kind;
        const QStringView rest = t.mid(qstrlen(word) + 1).trimmed();
        // The text is kept beside a number as well: "error:20" gives code 20 and text "20",
        // "ALARM: Hard limit" gives code 0 and text "Hard limit".
        reply.code = codeOf(rest);
        reply.text = rest.toString();
        return reply;
    };
    if (t.isEmpty()) {
        reply.kind = ReplyKind::Empty;
        return reply;
    }
    if (t == QLatin1String(grbl::replyOk)) {
        reply.kind = ReplyKind::Ok;
        return reply;
    }
    if (coded(grbl::replyError))
        return codedReply(ReplyKind::Error, grbl::replyError);
    if (coded(grbl::alarmPrefix))
        return codedReply(ReplyKind::Alarm, grbl::alarmPrefix);
    // A bracketed report needs both ends, so one cut off in transit is not read as a status.
    if ((t.startsWith(QLatin1Char(grbl::statusReportOpen)) &&
         t.endsWith(QLatin1Char(grbl::statusReportClose))) ||
        t.startsWith(QLatin1String(grbl::statusOlderLineStart))) {
        reply.kind = ReplyKind::Status;
        return reply;
    }
    if (t.startsWith(u'[') && t.endsWith(u']')) {
        const bool message = t.startsWith(QLatin1String(grbl::replyMessagePrefix));
        reply.kind = message ? ReplyKind::Message : ReplyKind::Feedback;
        reply.text = bracketInside(t, message ? qstrlen(grbl::replyMessagePrefix) : 1);
        return reply;
    }
    if (isSettingLine(t)) {
        reply.kind = ReplyKind::Setting;
        return reply;
    }
    const std::optional<BannerInfo> banner = recognizeBanner(t);
    // A line that names Grbl without a readable version is Other here; awaitBanner still accepts
    // it, because it passes such a line to checkGrblVersion.
    reply.kind = banner && banner->parsed ? ReplyKind::Banner : ReplyKind::Other;
    return reply;
}

QString shownReply(const QString &line)
{
    const BoardReply reply = classifyReply(line);
    QString explanation;
    if (reply.kind == ReplyKind::Error && reply.code > 0)
        explanation = boardcodes::errorExplanation(reply.code);
    else if (reply.kind == ReplyKind::Alarm && reply.code > 0)
        explanation = boardcodes::alarmExplanation(reply.code);
    else if (reply.kind == ReplyKind::Message)
        return QCoreApplication::translate("BoardReplies", "Board: %1").arg(reply.text);
    // A code missing from the tables ends here too, and its line is shown unchanged.
    if (explanation.isEmpty())
        return line;
    // Trimming keeps a line end from landing between the code and its explanation.
    return QStringLiteral("%1 \u2014 %2").arg(line.trimmed(), explanation);
}

std::optional<BannerInfo> recognizeBanner(QStringView text)
{
    // No value means that Grbl is not named at all; a value with parsed false means that it is
    // named without a readable version.
    if (!text.contains(QLatin1String(grbl::bannerMarker)))
        return std::nullopt;

    // Being static, the patterns are built on the first call and reused for later lines.
    static const QRegularExpression grblHal{QLatin1String(grbl::bannerPatternGrblHal)};
    static const QRegularExpression grbl{QLatin1String(grbl::bannerPattern)};
    static const QRegularExpression fluidNc{QLatin1String(grbl::bannerPatternFluidNc)};

    BannerInfo info;
    QRegularExpressionMatch m = grblHal.match(text);
    if (m.hasMatch()) {
        info.firmware = grbl::Firmware::GrblHAL;
    } else {
        m = grbl.match(text);
        if (!m.hasMatch())
            return info;
    }
    info.parsed = true;
    // Both patterns must capture major, minor and suffix as groups 1 to 3, as either match is read
    // here.
    info.major = m.capturedView(1).toInt();
    info.minor = m.capturedView(2).toInt();
    info.suffix = m.captured(3);
    info.description = m.captured(0);

    // Grbl's own rule for its 0.x releases: 0.7 and 0.8a list settings on "$" and
    // report no state; 0.8c and later, and 0.9 to 0.50, are newer.
    const char suffixChar = info.suffix.isEmpty() ? ' ' : info.suffix.at(0).toLatin1();
    // Examples: 0.8c passes because 'c' is above 'a' and becomes V08; 0.8a and a plain 0.8, whose
    // suffix counts as a space, stay Early; 0.9 passes by its minor number and becomes V09. The
    // signed cast makes characters above 127 negative, so they do not pass.
    const bool newer = info.major > 0 || (info.minor >= 9 && info.minor <= 50) ||
                       static_cast<signed char>(suffixChar) > 'a';
    if (!newer)
        info.generation = grbl::Generation::Early;
    else if (info.major >= 1)
        info.generation = grbl::Generation::V11;
    else
        info.generation = info.minor >= 9 ? grbl::Generation::V09 : grbl::Generation::V08;

    // FluidNC's "Grbl 3.x" is no Grbl release: its own version follows its name.
    const QRegularExpressionMatch fluid =
        info.firmware == grbl::Firmware::Grbl ? fluidNc.match(text) : QRegularExpressionMatch();
    if (fluid.hasMatch()) {
        info.firmware = grbl::Firmware::FluidNC;
        info.generation = grbl::Generation::V11;
        // Only the description takes FluidNC's own version; major, minor and suffix stay as the
        // Grbl pattern captured them.
        info.description = QStringLiteral("FluidNC ") + fluid.captured(1);
    }
    return info;
}

int BuildInfo::preloadRoom() const
{
    return bufferSize.value_or(grbl::receiveBufferSize) - grbl::preloadReserve;
}

BuildInfo readBuildInfo(QStringView reply)
{
    BuildInfo info;
    for (QStringView raw : reply.split(u'\n')) {
        const QStringView line = raw.trimmed();
        // This skips the "ok" and lines cut short, and ensures that chop(1) below removes the
        // bracket and nothing else.
        if (!line.endsWith(u']'))
            continue;
        if (line.startsWith(QLatin1String(grbl::replyVersionPrefix))) {
            QStringView version = line.mid(qstrlen(grbl::replyVersionPrefix));
            version.chop(1);
            // "1.1h.20190825:" ends with the build name its owner gave, mostly empty.
            const qsizetype nameAt = version.lastIndexOf(u':');
            // In "1.1h.20190825:" the last colon is at index 13, leaving "1.1h.20190825". A build
            // name that was filled in is dropped the same way.
            if (nameAt >= 0)
                version = version.left(nameAt);
            info.version = version.trimmed().toString();
        } else if (line.startsWith(QLatin1String(grbl::replyOptionsPrefix))) {
            QStringView options = line.mid(qstrlen(grbl::replyOptionsPrefix));
            options.chop(1);
            const QList<QStringView> fields = options.split(u',');
            // Too few fields leave bufferSize unset, and preloadRoom then assumes the default
            // buffer.
            if (fields.size() <= grbl::optionsReceiveBufferField)
                continue;
            const QStringView field = fields[grbl::optionsReceiveBufferField].trimmed();
            bool ok = false;
            const int size = field.size() <= 6 ? field.toInt(&ok) : 0;
            // An implausible size is ignored, not clamped, so it cannot raise or lower the preload
            // room.
            if (ok && size >= grbl::minReportedReceiveBuffer &&
                size <= grbl::maxReportedReceiveBuffer)
                info.bufferSize = size;
        } else if (line.startsWith(QLatin1String(grbl::replyFirmwarePrefix)) &&
                   line.contains(QLatin1String(grbl::firmwareNameGrblHal), Qt::CaseInsensitive)) {
            info.firmware = grbl::Firmware::GrblHAL;
        }
    }

    // The name is composed after the loop because the firmware line may come after the version
    // line, and both are needed for it. If neither pattern matches, the description stays empty.
    static const QRegularExpression fluidNc{QLatin1String(grbl::versionPatternFluidNc)};
    static const QRegularExpression release{QLatin1String(grbl::versionPatternRelease)};
    if (const QRegularExpressionMatch m = fluidNc.match(info.version); m.hasMatch()) {
        info.firmware = grbl::Firmware::FluidNC;
        info.description = QStringLiteral("FluidNC ") + m.captured(1);
    } else if (const QRegularExpressionMatch r = release.match(info.version); r.hasMatch()) {
        info.description = (info.firmware == grbl::Firmware::GrblHAL ? QStringLiteral("GrblHAL ")
                                                                     : QStringLiteral("Grbl ")) +
                           r.captured(1);
    }
    return info;
}
