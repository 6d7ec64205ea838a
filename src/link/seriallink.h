#pragma once

#include "link/openfailure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class SerialDevice;

// The worker's only access to the board's line: opens the serial port with the
// line settings Grbl expects, or the network connection a "tcp://host:port" name
// gives, writes whole commands (or byte by byte with a pause, for adapters that
// need it), and cuts the received bytes into lines, learning the board's line
// ending from the first line. Used on the worker thread only. Knows nothing of the
// Grbl protocol, nor of what stands behind other port names: the application
// installs the factory that makes devices.
class SerialLink
{
public:
    // Makes the device for a port name at a baud rate; null leaves the name to a
    // serial port of the system.
    using DeviceFactory =
        std::function<std::unique_ptr<SerialDevice>(const QString &portName, qint32 baudRate)>;
    // Installed once at start-up, before any link opens, with the names of the
    // devices it makes: the port list offers them after the system's ports.
    static void setDeviceFactory(DeviceFactory factory, QStringList names = {});
    static QStringList factoryPortNames();

    SerialLink();
    ~SerialLink();
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // Opens the device a port name stands for at the baud rate (9600 when the text
    // is not a supported rate; a network connection has none). True when open.
    bool open(const QString &portName, const QString &baudRate);
    // Why the last open failed; Kind::None after an open that worked.
    const PortOpenFailure &openFailure() const { return openFailure_; }
    void close();
    bool isOpen() const;
    // True when the device failed while open (unplugged, terminal gone, connection
    // closed or broken): the link then counts as closed, and the next close or open
    // forgets the device.
    bool lost() const;
    // The name of the port last opened.
    QString portName() const;
    // The port last opened is a network connection.
    bool onNetwork() const { return onNetwork_; }

    // Milliseconds to pause after each byte written; 0 writes a command at once.
    void setBytePause(int ms) { bytePauseMs_ = ms > 0 ? ms : 0; }
    // 1 on success, 0 on failure; a count of zero or less writes nothing and
    // succeeds. With a byte pause, betweenBytes runs before each byte after the
    // first, so that urgent bytes can go out in the middle of a long command.
    int write(const char *bytes, int count, const std::function<void()> &betweenBytes = {});
    // Bytes read (0 when nothing waits or the port is closed).
    int read(char *buffer, int maxCount);
    // One complete line, terminator included; 0 when none is complete; negative on
    // a device error. A line longer than maxCount is cut: its first maxCount bytes
    // come with cut set (when given), and the rest of it is dropped as it arrives,
    // its line end included, so that it never holds up the lines behind it.
    int readLine(char *buffer, int maxCount, bool *cut = nullptr);
    // A complete line the link holds already, as readLine gives it, without asking
    // the device for more; 0 when it holds none.
    int readHeldLine(char *buffer, int maxCount, bool *cut = nullptr);
    // Waits up to ms on the program's clock for a complete line (or a piece of
    // maxCount bytes) to read; returns as soon as one is there.
    bool waitForLine(int ms, int maxCount);
    int bytesAvailable();
    // The board's line ending as seen so far; empty until the first line arrived. A
    // carriage return, a line feed and the pair each end a line, whichever it is.
    QString lineEnding() const;

    // The rate a baud text opens at: the number when it is a supported rate, else 9600.
    static qint32 baudRateFor(const QString &baudText);
    // The rates a serial port opens at, slowest first, and the usual one.
    static QList<qint32> baudRates();
    static constexpr qint32 usualBaudRate = 115200;

private:
    void learnLineEnding(const char *bytes, int count);
    // Moves what the device holds into the link's own buffer; false on a device error.
    bool pull();
    // Length of the first line in the buffer (terminator included), maxCount for
    // one that runs past maxCount, or 0.
    int completeLineLength(int maxCount);
    // Drops what remains of a cut line, up to and including its line end.
    void dropRestOfCutLine();

    std::unique_ptr<SerialDevice> device_;
    QString portName_;
    PortOpenFailure openFailure_;
    bool onNetwork_ = false;
    QByteArray received_;          // bytes taken from the device and not read yet
    bool lineFeedDue_ = false;     // the last line ended in a carriage return at the buffer's end
    bool droppingCutLine_ = false; // the rest of a cut line is still to come and be dropped
    QString lineEnding_;
    int bytePauseMs_ = 0;
};
