#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A board reached over the network rather than a serial port: FluidNC and grblHAL
// boards on WiFi or Ethernet serve the serial protocol as a raw TCP stream. The
// port box names one as "tcp://host:port", the port 23 when left out.
struct NetworkPort
{
    QString host; // a name or an address; an IPv6 address without its brackets
    quint16 port = 0;

    // Whether the port name asks for the network at all ("tcp://" in any case); a
    // name that does but says no usable host and port is malformed, not a serial port.
    static bool isNetworkName(const QString &portName);
    // The host and port of a network port name; empty when the name is not one or
    // is malformed (no host, a port outside 1-65535, a path, a user or a query).
    static std::optional<NetworkPort> parse(const QString &portName);
    // "tcp://host:port", the port always written out.
    QString name() const;
};
