#include "common/log.h"

#include "common/atomicflag.h"

#include <QDir>
#include <QFile>

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Gates logDiag and logStatus; the one piece of log state written from two threads.
AtomicFlag diagnosticsEnabled;

constexpr int formatBufferSize = 500;
// Formatting stops two bytes short of the buffer: at most 498 characters survive.
constexpr int formatLimit = formatBufferSize - 1;

// Date and time with milliseconds, level name, logger name in parentheses, message.
const char *const linePattern = "%Y-%m-%d %H:%M:%S.%e %* (%n) - %v";

// Supplies the level names for the '*' flag of the pattern; a level not listed in the switch
// prints as TRACE.
class LevelNameFlag : public spdlog::custom_flag_formatter
{
public:
    void format(const spdlog::details::log_msg &msg, const std::tm &,
                spdlog::memory_buf_t &dest) override
    {
        const char *name = "TRACE";
        switch (msg.level) {
        case spdlog::level::debug:
            name = "DEBUG";
            break;
        case spdlog::level::info:
            name = "INFO";
            break;
        case spdlog::level::warn:
            name = "WARN";
            break;
        case spdlog::level::err:
            name = "ERROR";
            break;
        case spdlog::level::critical:
            name = "FATAL";
            break;
        default:
            break;
        }
        dest.append(name, name + std::strlen(name));
    }

    // A fresh object will do as the copy, since the flag holds no state.
    std::unique_ptr<custom_flag_formatter> clone() const override
    {
        return std::make_unique<LevelNameFlag>();
    }
};

// Each sink owns its formatter, so each gets a new one. The flag is added before set_pattern(),
// which resolves the pattern's flags as it compiles it.
std::unique_ptr<spdlog::formatter> makeFormatter()
{
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    formatter->add_flag<LevelNameFlag>('*').set_pattern(linePattern);
    return formatter;
}

struct Loggers
{
    // Both loggers write through one fan-out sink, so the file can be added later
    // while other threads log.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> fanout;
    std::shared_ptr<spdlog::logger> diag;
    std::shared_ptr<spdlog::logger> status;
    std::once_flag attached;
};

// Built on first use, so a call from another file's static initialiser finds it constructed,
// though with null loggers.
Loggers &loggers()
{
    static Loggers l;
    return l;
}

// The log records what the machine was told and where its files are: its owner
// alone may read it. Creates the file that way when it is missing (the sink then
// opens it as it is), and takes the rights of others from one that exists.
void keepToOwner(const QString &path)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists())
        file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly);
    file.setPermissions(ownerOnly);
}

VANTREL_PRINTF(3, 0)
void write(spdlog::logger *logger, spdlog::level::level_enum level, const char *format,
           va_list args)
{
    char buffer[formatBufferSize];
    const int written = std::vsnprintf(buffer, formatLimit, format, args);
    if (written <= 0)
        return;
    std::size_t length = std::strlen(buffer);
    if (length == 0)
        return;
    // Trim one line end: a CR or LF in second-to-last place cuts the last two
    // characters; otherwise a final CR or LF goes.
    auto isLineEnd = [](char c) {
        return c == '\r' || c == '\n';
    };
    if (length >= 2 && isLineEnd(buffer[length - 2]))
        length -= 2;
    else if (isLineEnd(buffer[length - 1]))
        length -= 1;
    if (!logger || !logger->should_log(level))
        return;
    const QByteArray text = QString::fromUtf8(buffer, static_cast<int>(length)).toUtf8();
    logger->log(level, spdlog::string_view_t(text.constData(), text.size()));
}

} // namespace

// A macro because va_start must stand in the variadic function itself; each user has to name its
// last fixed parameter "format".
#define VANTREL_LOG_BODY(logger, level)                                                            \
    va_list args;                                                                                  \
    va_start(args, format);                                                                        \
    write(logger, level, format, args);                                                            \
    va_end(args)

void logDiag(const char *format, ...)
{
    // Tested before any formatting, so a message that is switched off costs little more than an
    // atomic read.
    if (!diagnosticsEnabled.isSet())
        return;
    VANTREL_LOG_BODY(loggers().diag.get(), spdlog::level::debug);
}

void logInfo(const char *format, ...)
{
    VANTREL_LOG_BODY(loggers().diag.get(), spdlog::level::info);
}

void logWarn(const char *format, ...)
{
    VANTREL_LOG_BODY(loggers().diag.get(), spdlog::level::warn);
}

void logError(const char *format, ...)
{
    VANTREL_LOG_BODY(loggers().diag.get(), spdlog::level::err);
}

void logStatus(const char *format, ...)
{
    if (!diagnosticsEnabled.isSet())
        return;
    VANTREL_LOG_BODY(loggers().status.get(), spdlog::level::info);
}

void configureLogging()
{
    Loggers &l = loggers();
    // Later calls change nothing. The first must finish before other threads log, as the logger
    // pointers are read without a lock.
    if (l.fanout)
        return;
    l.fanout = std::make_shared<spdlog::sinks::dist_sink_mt>();
    auto console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    console->set_level(spdlog::level::warn);
    console->set_formatter(makeFormatter());
    l.fanout->add_sink(console);
    l.diag = std::make_shared<spdlog::logger>("DIAG", l.fanout);
    l.status = std::make_shared<spdlog::logger>("STATUS", l.fanout);
    // The loggers let every level through and leave the choice to the sinks. Flushing after each
    // record keeps the latest ones if the program dies.
    for (auto *logger : {l.diag.get(), l.status.get()}) {
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::trace);
    }
}

void applyDiagnosticsSetting(const QString &debugLog, bool attachFile)
{
    diagnosticsEnabled.set(debugLog == QLatin1String("true") ? 1 : 0);
    Loggers &l = loggers();
    if (!attachFile || !diagnosticsEnabled.isSet() || !l.fanout)
        return;
    std::call_once(l.attached, [&l] {
        try {
            // An older file kept from before this rule would stay readable.
            if (QFile::exists(olderLogFilePath()))
                keepToOwner(olderLogFilePath());
            spdlog::file_event_handlers handlers;
            handlers.before_open = [](const spdlog::filename_t &name) {
                keepToOwner(QString::fromStdString(name));
            };
            // One older file: the earlier run's, or this run's first 10 MB.
            auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                logFilePath().toStdString(), std::size_t(logFileLimitBytes), 1, true, handlers);
            file->set_level(spdlog::level::trace);
            file->set_formatter(makeFormatter());
            l.fanout->add_sink(file);
        } catch (const spdlog::spdlog_ex &e) {
            logError("Unable to open log file %s: %s", qPrintable(logFilePath()), e.what());
        }
    });
}

bool diagnosticsOn()
{
    return diagnosticsEnabled.isSet();
}

QString logFilePath()
{
    return QDir::homePath() + QStringLiteral("/Vantrel.log");
}

QString olderLogFilePath()
{
    return QDir::homePath() + QStringLiteral("/Vantrel.1.log");
}

void flushLog()
{
    // Flushing one logger is enough, since both write to the same fan-out sink.
    if (loggers().diag)
        loggers().diag->flush();
}
