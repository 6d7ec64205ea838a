/*
 * Turns a failed opening of a port into text for the operator, in two steps. For a serial device,
 * classifySerialFailure first reduces the gathered facts to one kind plus the details that kind
 * needs. Then describe picks the wording for the kind and fills in those details. The network
 * kinds are not set here, but describe words them too, taking host and port from the port name it
 * is given.
 */
#include "link/openfailure.h"

#include "link/networkport.h"

QStringList PortOpenFailure::describe(const QString &portName) const
{
    // The failure itself stores no host or port, so they are parsed from the name again. For a
    // serial or malformed name the host stays empty, which is why the BadAddress text uses the
    // port name alone.
    const std::optional<NetworkPort> network = NetworkPort::parse(portName);
    const QString host = network ? network->host : QString();
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::NoSuchPort:
        return {tr("Can't open COM port %1: there is no such device.").arg(portName),
                tr("-Is hardware connected to USB?"), tr("-Is correct port chosen?")};
    case Kind::Busy:
        // The holder is optional: without one the text speaks of another program. Both values go
        // into a single arg call, so a %2 inside the port name is not taken for the holder's
        // place.
        return {holder.isEmpty()
                    ? tr("COM port %1 is busy: another program is using it. Close that program, "
                         "or choose another port.")
                          .arg(portName)
                    : tr("COM port %1 is busy: %2 is using it. Close that program, or choose "
                         "another port.")
                          .arg(portName, holder)};
    case Kind::PermissionDenied:
        // Without a group that has access, joining one would not help, so no usermod advice is
        // given.
        if (group.isEmpty())
            return {tr("Permission denied for %1: the device's permissions do not let this user "
                       "read and write it.")
                        .arg(portName)};
        return {tr("Permission denied for %1. On Linux, add your user to the %2 group (sudo "
                   "usermod -aG %2 $USER), then log out and in again.")
                    .arg(portName, group)};
    case Kind::BadAddress:
        return {tr("%1 is not a network address to connect to: write tcp://host:port (the port is "
                   "23 when left out).")
                    .arg(portName)};
    case Kind::HostNotFound:
        return {tr("Can't connect to %1: no host named %2 was found. Check the name, or use the "
                   "board's IP address.")
                    .arg(portName, host)};
    case Kind::LookupTooSlow:
        return {tr("Can't connect to %1: looking up the host name %2 took longer than %3 seconds. "
                   "Check the name and the network, or use the board's IP address.")
                    .arg(portName, host)
                    .arg(waitSeconds)};
    case Kind::Refused:
        // The port comes from the parsed name, so it is 23 when the user left it out; 0 only
        // stands in when the name does not parse.
        return {tr("Can't connect to %1: %2 refused the connection. The host is there, but nothing "
                   "takes connections on port %3: is the board's network service on, and is the "
                   "port right?")
                    .arg(portName, host)
                    .arg(network ? network->port : 0)};
    case Kind::NoAnswer:
        return {tr("Can't connect to %1: %2 does not answer. Is the board on and in this network, "
                   "and is the address right?")
                    .arg(portName, host)};
    case Kind::Other:
        break;
    }
    // Only Kind::Other gets here. The name decides the wording, since advice about choosing a COM
    // port makes no sense for a network address.
    if (network)
        return {tr("Can't connect to %1: %2").arg(portName, detail)};
    return {tr("Can't open COM port %1: %2").arg(portName, detail), tr("-Is correct port chosen?")};
}

QString PortOpenFailure::holderName(const QString &program, qint64 pid)
{
    if (program.isEmpty())
        return tr("the program with pid %1").arg(pid);
    return tr("%1 (pid %2)").arg(program).arg(pid);
}

// The order of the tests matters: a lock holder is the most definite cause and wins even when the
// permissions deny access as well, and the permissions are looked at before a busy device is
// assumed.
PortOpenFailure classifySerialFailure(const SerialOpenFacts &facts)
{
    PortOpenFailure failure;
    switch (facts.refusal) {
    case SerialOpenFacts::Refusal::NotFound:
        failure.kind = PortOpenFailure::Kind::NoSuchPort;
        return failure;
    case SerialOpenFacts::Refusal::Refused:
        if (!facts.lockHolder.isEmpty()) {
            failure.kind = PortOpenFailure::Kind::Busy;
            failure.holder = facts.lockHolder;
        } else if (facts.permissionsDeny) {
            failure.kind = PortOpenFailure::Kind::PermissionDenied;
            // May be empty, in which case describe leaves out the advice to join a group.
            failure.group = facts.group;
        } else {
            // Neither the lock nor the permissions: the device refused a second opening.
            failure.kind = PortOpenFailure::Kind::Busy;
            // When no program was found this is empty, and describe still reports the port as
            // busy, without a name.
            failure.holder = facts.openHolder;
        }
        return failure;
    case SerialOpenFacts::Refusal::Other:
        break;
    }
    failure.kind = PortOpenFailure::Kind::Other;
    // With no cause to name, the system's own text is passed on for describe to show after the
    // port name.
    failure.detail = facts.systemText;
    return failure;
}
