#pragma once

namespace Velmora::Game {

// Where the run's managers stand among the before-first-frame hooks (Component::StartPriority):
// each reads only the ones before it. The tables and the progress store load first, the game
// manager spawns the character and the chaser, then the track is laid around them; everything else
// (screens, input, camera) keeps 0 and starts afterwards in scene order.
namespace StartOrder {
constexpr int Tables = -50;
constexpr int Progress = -40;
constexpr int Missions = -35;
constexpr int Lifecycle = -30;
constexpr int Sections = -25;
constexpr int Track = -20;
} // namespace StartOrder

} // namespace Velmora::Game
