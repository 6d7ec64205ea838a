#pragma once

#include <QByteArray>
#include <QString>

// A bare pseudo-terminal for tests that play the board by hand: the test writes
// exact bytes on the master side, the program opens slavePath() as its port.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    // Writes all bytes to the master side; false on failure.
    bool send(const QByteArray &bytes);
    // What the program wrote, waiting up to ms of real time for count bytes.
    QByteArray receive(int count, int ms = 2000);

private:
    int master_ = -1;
    int slave_ = -1; // held open so the terminal stays raw and never hangs up
    QString slavePath_;
};
