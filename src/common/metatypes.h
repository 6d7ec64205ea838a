#pragma once

// Registers the records that travel by value through queued signals (Coord3D,
// PosItem, ControlParams, MachineStatus, BoardSetting and lists of it) under their
// own names. Called before any connection is made.
// Registers Coord3D, PosItem, ControlParams and JobResult under their own names so that they
// travel by value through queued signals. Called before any connection is made.
void registerSharedMetaTypes();
