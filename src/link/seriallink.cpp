#include "link/seriallink.h"

#include "link/serialdevice.h"

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() = default;
