#pragma once

#include "platform/core/TypeInfo.h"

// The run mode's shared enumerations. Their values live in scene files and in the preference store,
// so they never change.
namespace Velmora::Game {

enum class ObjectType { Platform = 0, Scene = 1, Obstacle = 2, PowerUp = 3, Coin = 4, Last = 5 };

// Center is the track the player is on; Left and Right are the branches beyond a junction ahead.
enum class ObjectLocation { Center = 0, Left = 1, Right = 2, Last = 3 };

// A lane as a signed step across the track.
enum class SlotPosition { Left = -1, Center = 0, Right = 1 };

enum class PlatformSlope { None = 0, Up = 1, Down = 2 };

enum class PowerUpTypes { DoubleCoin = 0, CoinMagnet = 1, Invincibility = 2, SpeedIncrease = 3, None = 4 };

enum class GameOverType { Wall = 0, JumpObstacle = 1, DuckObstacle = 2, Pit = 3, Quit = 4 };

enum class TutorialType { Jump = 0, Slide = 1, Strafe = 2, Attack = 3, Turn = 4, GoodLuck = 5 };

enum class GUIState {
    MainMenu = 0,
    InGame = 1,
    EndGame = 2,
    Store = 3,
    Stats = 4,
    Pause = 5,
    Tutorial = 6,
    Missions = 7,
    Revive = 8,
    InGameMissions = 9,
    Inactive = 10
};

// Slot = value / 4, rank = value % 4; the fourth rank of each slot means its chain is finished.
enum class MissionType {
    NoviceRunner = 0,
    CompetentRunner = 1,
    ExpertRunner = 2,
    RunnerComplete = 3,
    NoviceCoinCollector = 4,
    CompetentCoinCollector = 5,
    ExpertCoinCollector = 6,
    CoinCollectorComplete = 7,
    NovicePlayCount = 8,
    CompetentPlayCount = 9,
    ExpertPlayCount = 10,
    PlayCountComplete = 11,
    None = 12
};

// The power-ups that have levels, prices and lengths (None is not one of them).
inline constexpr int PowerUpTypeCount = 4;
inline constexpr int MissionSlotCount = 3;
inline constexpr int MissionTypeCount = 12;

} // namespace Velmora::Game

VELMORA_ENUM(Velmora::Game::ObjectType, "ObjectType",
             {{"Platform", 0}, {"Scene", 1}, {"Obstacle", 2}, {"PowerUp", 3}, {"Coin", 4}, {"Last", 5}})
VELMORA_ENUM(Velmora::Game::ObjectLocation, "ObjectLocation",
             {{"Center", 0}, {"Left", 1}, {"Right", 2}, {"Last", 3}})
VELMORA_ENUM(Velmora::Game::SlotPosition, "SlotPosition", {{"Left", -1}, {"Center", 0}, {"Right", 1}})
VELMORA_ENUM(Velmora::Game::PlatformSlope, "PlatformSlope", {{"None", 0}, {"Up", 1}, {"Down", 2}})
VELMORA_ENUM(Velmora::Game::PowerUpTypes, "PowerUpTypes",
             {{"DoubleCoin", 0}, {"CoinMagnet", 1}, {"Invincibility", 2}, {"SpeedIncrease", 3}, {"None", 4}})
VELMORA_ENUM(Velmora::Game::GameOverType, "GameOverType",
             {{"Wall", 0}, {"JumpObstacle", 1}, {"DuckObstacle", 2}, {"Pit", 3}, {"Quit", 4}})
VELMORA_ENUM(Velmora::Game::TutorialType, "TutorialType",
             {{"Jump", 0}, {"Slide", 1}, {"Strafe", 2}, {"Attack", 3}, {"Turn", 4}, {"GoodLuck", 5}})
VELMORA_ENUM(Velmora::Game::GUIState, "GUIState",
             {{"MainMenu", 0},
              {"InGame", 1},
              {"EndGame", 2},
              {"Store", 3},
              {"Stats", 4},
              {"Pause", 5},
              {"Tutorial", 6},
              {"Missions", 7},
              {"Revive", 8},
              {"InGameMissions", 9},
              {"Inactive", 10}})
VELMORA_ENUM(Velmora::Game::MissionType, "MissionType",
             {{"NoviceRunner", 0},
              {"CompetentRunner", 1},
              {"ExpertRunner", 2},
              {"RunnerComplete", 3},
              {"NoviceCoinCollector", 4},
              {"CompetentCoinCollector", 5},
              {"ExpertCoinCollector", 6},
              {"CoinCollectorComplete", 7},
              {"NovicePlayCount", 8},
              {"CompetentPlayCount", 9},
              {"ExpertPlayCount", 10},
              {"PlayCountComplete", 11},
              {"None", 12}})
