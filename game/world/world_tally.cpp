/*
 * Holds the one process-wide tally, created on the first Counts() call.
 */
#include "game/world/world_tally.h"

WorldTally& WorldTally::Counts() {
    static WorldTally counts;
    return counts;
}
