/*
 * Recognises, splits and rebuilds the port names of boards reached over TCP: isNetworkName looks
 * at the scheme alone, parse then demands a usable host and port, and name joins the two again.
 */
#include "link/networkport.h"

#include "link/grblprotocol.h"

#include <QHostAddress>
#include <QUrl>

bool NetworkPort::isNetworkName(const QString &portName)
{
    return portName.trimmed().startsWith(QLatin1String(grbl::networkScheme) + QLatin1String("://"),
                                         Qt::CaseInsensitive);
}

std::optional<NetworkPort> NetworkPort::parse(const QString &portName)
{
    if (!isNetworkName(portName))
        return std::nullopt;
    const QUrl url(portName.trimmed(), QUrl::StrictMode);
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || (!path.isEmpty() && path != QLatin1String("/")))
        return std::nullopt;
    // The default fills in only a port left out; a written port 0 is still turned down below.
    const int port = url.port(grbl::networkDefaultPort);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return NetworkPort{url.host(), quint16(port)};
}

QString NetworkPort::name() const
{
    // An IPv6 address takes brackets, so that its colons are not read as the port's.
    const bool v6 = QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    return QStringLiteral("%1://%2:%3")
        .arg(QLatin1String(grbl::networkScheme),
             v6 ? QLatin1Char('[') + host + QLatin1Char(']') : host)
        .arg(port);
}
