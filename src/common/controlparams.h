#pragma once

#include <QMetaType>

// The options the worker needs, copied by value from the window with every
// setResponseWait. Field names follow the settings keys that fill them.
struct ControlParams
{
    int responseWaitTime = 100; // wait count of an exchange asked for the default wait
    double zJogRate = 260.0;    // feed rate of Z jogs
    bool useMMForManualCommands =
        true;                        // millimetres (else inches) for manual commands and the board
    bool zRateLimit = false;         // limit the Z feed rate of file lines
    double zRateLimitAmount = 100.0; // the Z feed-rate limit
    double xyRateAmount = 2000.0;    // XY feed rate restored after a limited Z move
    bool aggressivePreload = false;  // stream files with the character-counting preload
    bool filterFileCommands = false; // remove unsupported words from file lines
    bool reducePrecisionForLongLines = false; // shorten long file lines by cutting decimals
    int grblLineBufferLen = 50;               // longest file line the board accepts
    bool fourAxis = false;                    // the machine has a fourth (C) axis
    int bytePauseMs = 0; // pause after each byte written, for adapters that need it (0 to 20)
};

Q_DECLARE_METATYPE(ControlParams)
