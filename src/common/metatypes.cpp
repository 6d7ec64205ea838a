/*
 * Enters the shared record types in Qt's run-time type registry, so that a queued connection can
 * look up a signal's argument by name, copy it and deliver it in the receiver's thread.
 */
#include "common/metatypes.h"

#include "common/boardfeatures.h"
#include "common/boardsetting.h"
#include "common/controlparams.h"
#include "common/coord3d.h"
#include "common/jobpause.h"
#include "common/jobresult.h"
#include "common/machinestatus.h"
#include "common/probing.h"
#include "common/workoffsets.h"

void registerSharedMetaTypes()
{
    qRegisterMetaType<Coord3D>("Coord3D");
    qRegisterMetaType<ControlParams>("ControlParams");
    qRegisterMetaType<MachineStatus>("MachineStatus");
    qRegisterMetaType<BoardSetting>("BoardSetting");
    // Qt looks the list up under its own name, so registering the element above does not cover it.
    qRegisterMetaType<QList<BoardSetting>>("QList<BoardSetting>");
    qRegisterMetaType<JobResult>("JobResult");
    qRegisterMetaType<JobPause>("JobPause");
    qRegisterMetaType<BoardFeatures>("BoardFeatures");
    qRegisterMetaType<WorkOffsets>("WorkOffsets");
    qRegisterMetaType<SpindleState>("SpindleState");
    qRegisterMetaType<ProbeRequest>("ProbeRequest");
    qRegisterMetaType<ProbeOutcome>("ProbeOutcome");
}
