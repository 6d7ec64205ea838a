#pragma once

// Registers the records that travel by value through queued signals (Coord3D,
// ControlParams, MachineStatus, BoardSetting and lists of it, JobResult,
// JobPause and BoardFeatures) under their own names. Called before any connection is made.
void registerSharedMetaTypes();
