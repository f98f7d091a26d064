#pragma once
// The host functions that read the world, installed at their offsets in the image.

#include "image/host_image.h"

namespace sim {

// ReferenceFromHandle, FindExtraDataByType, CheckedDowncast, ReferenceDisplayName and FormFromID,
// each reading the current world.
void InstallWorldHostFunctions(HostImage& image);

// ActorValueDisplayName (world_actor_values.cpp); InstallWorldHostFunctions calls it.
void InstallActorValueHostFunctions(HostImage& image);

// VisitActorPerks (world_perks.cpp); InstallWorldHostFunctions calls it.
void InstallPerkHostFunctions(HostImage& image);

// The item functions: instance data, object instances, keywords, item statistics, damage and
// resistance lists (world_item_functions.cpp); InstallWorldHostFunctions calls it.
void InstallItemHostFunctions(HostImage& image);

}  // namespace sim
