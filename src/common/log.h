#pragma once

#include <QString>

// Diagnostic log: printf-style functions into the loggers "DIAG" and "STATUS".
// Lines look like "2026-12-22 10:15:30.123 WARN (DIAG) - Port not available yet".
// The console (standard output) shows WARN and above; with diagnostics on at the
// first application of the settings (off by default), <home>/Vantrel.log receives
// every level. The file is readable by its owner only and bounded: at 10 MB it
// becomes the one older file kept, <home>/Vantrel.1.log, and a new one starts; so
// does the file of an earlier run when it is attached. Safe to call from any thread.

#if defined(__GNUC__)
#define VANTREL_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define VANTREL_PRINTF(a, b)
#endif

void logDiag(const char *format, ...) VANTREL_PRINTF(1, 2);  // DEBUG, only with diagnostics on
void logInfo(const char *format, ...) VANTREL_PRINTF(1, 2);  // INFO
void logWarn(const char *format, ...) VANTREL_PRINTF(1, 2);  // WARN
void logError(const char *format, ...) VANTREL_PRINTF(1, 2); // ERROR
void logStatus(const char *format, ...)
    VANTREL_PRINTF(1, 2); // "STATUS" INFO, only with diagnostics on

// Sets up the loggers and the console output; called first thing in main.
// Calling it again does nothing.
void configureLogging();

// Applies the "debugLog" setting: diagnostics are on exactly when the text is
// "true". When attachFile is true (the first application in a run) and diagnostics
// are on, the log file is started afresh and attached for the rest of the run.
void applyDiagnosticsSetting(const QString &debugLog, bool attachFile);

bool diagnosticsOn();

// <home>/Vantrel.log, and the older file kept beside it.
QString logFilePath();
QString olderLogFilePath();

// The size at which the log file is set aside as the older file.
inline constexpr qint64 logFileLimitBytes = 10 * 1024 * 1024;

// Writes out whatever the sinks still buffer.
void flushLog();
