#pragma once
// For each mask of eight lanes, the kept lanes first: the permutation that
// packs the kept lanes of an eight-lane vector together, which AVX2 cannot do
// by itself.

#include <cstdint>

namespace kavro {

struct KeptLanes {
    alignas(32) std::int32_t lanes[256][8];
    KeptLanes() {
        for (int mask = 0; mask < 256; ++mask) {
            int k = 0;
            for (int lane = 0; lane < 8; ++lane)
                if ((mask >> lane & 1) != 0) lanes[mask][k++] = lane;
            while (k < 8) lanes[mask][k++] = 0;
        }
    }
};

inline const KeptLanes& keptLaneTable() {
    static const KeptLanes table;
    return table;
}

}  // namespace kavro
