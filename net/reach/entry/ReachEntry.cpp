// The reach module's entry: the factory of the parts that reach a friend
// anywhere.
#include "net/Module.h"
#include "net/reach/ReachParts.h"

DRAMLET_MODULE_ENTRY void* dramlet_reach_module(int Version) {
    if (Version != ReachModuleVersion) return nullptr;
    return &ReachParts();
}
