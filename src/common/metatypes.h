#pragma once

// Registers Coord3D, PosItem, ControlParams and JobResult under their own names so that they
// travel by value through queued signals. Called before any connection is made.
void registerSharedMetaTypes();
