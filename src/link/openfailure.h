#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Why a port did not open, told in terms the operator can act on: each cause in
// its own words, and advice only where it is the cause.
struct PortOpenFailure
{
    Q_DECLARE_TR_FUNCTIONS(PortOpenFailure)

public:
    enum class Kind {
        None,
        NoSuchPort,       // no device of that name
        Busy,             // another program has it (holds its lock, or opened it exclusively)
        PermissionDenied, // the device's owner, group and mode refuse this user
        BadAddress,       // "tcp://" without a usable host and port
        HostNotFound,     // the host name does not resolve
        LookupTooSlow,    // the host name's lookup took longer than the connection wait
        Refused,          // the host answers, but nothing takes connections on the port
        NoAnswer,         // nothing answered within the connection wait
        Other,            // the system's own words, in detail
    };
    Kind kind = Kind::None;
    QString holder; // Busy: the program holding the port, "minicom (pid 812)", where known
    QString group;  // PermissionDenied: the group that may use the device, "dialout"; empty: none
    QString detail; // Other: what the system said
    int waitSeconds = 0; // LookupTooSlow: how long the lookup was given

    // The lines about the port named portName: the reason first, then what to check.
    QStringList describe(const QString &portName) const;
    // A program holding a port as the operator reads it: "minicom (pid 812)", or
    // by its pid alone when its name is not known.
    static QString holderName(const QString &program, qint64 pid);
};

// What the system tells about a serial device that refused to open; gathered by
// serialOpenFacts (deviceholder.h), judged by classifySerialFailure.
struct SerialOpenFacts
{
    // What the open said: no such device; refused (the device's permissions, a lock
    // held, an exclusive open by another program: the serial port tells these apart
    // no further); any other error.
    enum class Refusal { NotFound, Refused, Other };
    Refusal refusal = Refusal::Other;
    QString systemText;           // the open's own error text
    QString lockHolder;           // a live program holding the port's lock file
    bool permissionsDeny = false; // the device's mode refuses this user reading or writing
    QString group;                // the device's group, where that group may read and write it
    QString openHolder;           // another program that has the device open
};

// The cause the facts point to: a lock held names its holder; the permissions are
// blamed only when they refuse this user; otherwise a refused open is a port in use.
PortOpenFailure classifySerialFailure(const SerialOpenFacts &facts);
