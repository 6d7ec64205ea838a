#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class SerialDevice;

// The worker's only access to the serial port: opens it with the line settings
// Grbl expects, writes one byte at a time with a pause after each, and cuts the
// received bytes into lines, learning the board's line ending from the first line.
// Used on the worker thread only. Knows nothing of the Grbl protocol.
class SerialLink
{
public:
    SerialLink();
    ~SerialLink();
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    // Opens a serial device, or the simulated board for a "sim:" name, at the
    // baud rate (9600 when the text is not a supported rate). True when open.
    bool open(const QString &portName, const QString &baudRate);
    // The last open failed because the system refused this user the device.
    bool openDenied() const { return openDenied_; }
    void close();
    bool isOpen() const;
    // True when the device failed while open (unplugged, terminal gone): the link
    // then counts as closed, and the next close or open forgets the device.
    bool lost() const;
    // The name of the port last opened.
    QString portName() const;

    // 1 on success, 0 on failure; a count of zero or less writes nothing and succeeds.
    int write(const char *bytes, int count);
    // Bytes read (0 when nothing waits or the port is closed).
    int read(char *buffer, int maxCount);
    // One complete line, terminator included; 0 when none is complete; negative on
    // a device error. A line longer than maxCount comes in pieces of maxCount.
    int readLine(char *buffer, int maxCount);
    int bytesAvailable();
    // The learned line ending; empty until the first line arrived.
    QString lineEnding() const;

    // The rate a baud text opens at: the number when it is a supported rate, else 9600.
    static qint32 baudRateFor(const QString &baudText);

private:
    void learnLineEnding(const char *bytes, int count);

    std::unique_ptr<SerialDevice> device_;
    QString portName_;
    bool openDenied_ = false;
    char terminator_ = 0;
    QString lineEnding_;
};
