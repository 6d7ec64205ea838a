/*
 * Forwards the device calls to an inner device that it owns, and adds one to the caller's counter
 * for each write call.
 */
#pragma once

#include "link/serialdevice.h"

#include <memory>

// A device that counts the writes it passes on to the one it wraps.
class CountingDevice : public SerialDevice
{
public:
    CountingDevice(std::unique_ptr<SerialDevice> inner, int &writes)
        : inner_(std::move(inner))
        , writes_(writes)
    {}
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }
    bool failed() const override { return inner_->failed(); }
    qint64 bytesAvailable() override { return inner_->bytesAvailable(); }
    qint64 read(char *data, qint64 maxCount) override { return inner_->read(data, maxCount); }
    bool waitForReadyRead(int ms) override { return inner_->waitForReadyRead(ms); }
    qint64 write(const char *data, qint64 count) override
    {
        // Counts calls, not bytes, and counts before forwarding, so a write that fails or is cut
        // short is included.
        ++writes_;
        return inner_->write(data, count);
    }

private:
    std::unique_ptr<SerialDevice> inner_;
    // Refers to the caller's own variable, which must outlive this device.
    int &writes_;
};
