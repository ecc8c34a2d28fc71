#pragma once

namespace Velmora::InfiniteGenerator {

// The spawn context handed by value to every template choice; the appearance rules read it.
struct ObjectSpawnData {
    // How far the scenery trails the platform end (0: it may reach the end).
    float largestScene = 0;
    bool useWidthBuffer = false;
    // While collidables are placed: the lanes the platform offers; 0 otherwise.
    int slotPositions = 0;
    int section = 0;
    // A section change is pending: only a transition piece from prevSection to section may come.
    bool sectionTransition = false;
    int prevSection = 0;
    // A junction is already pending where the next platform goes.
    bool turnSpawned = false;
};

} // namespace Velmora::InfiniteGenerator
