/*
 * Numbers the button actions and gives the type system the same names and numbers through
 * VELMORA_ENUM. GUIClickEventReceiver switches on the value in OnClick, where a value without a
 * case falls to the default and does nothing.
 */
#pragma once

#include "platform/core/TypeInfo.h"

namespace Velmora::Game {

// What a menu or pause-screen button does. The values are stored in scene data, so they are fixed.
enum class ClickType {
    StartGame = 0,
    Stats = 1,
    EndGame = 2,
    Restart = 3,
    Restart2 = 4,
    Restart3 = 5,
    MainMenu = 6,
    MainMenuRestart = 7,
    Pause = 8,
    Resume = 9,
    options = 10,
    takaro1 = 11,
    Leaderboard = 12,
    StorePurchase = 13,
    StoreNext = 14,
    StorePrevious = 15,
    StoreTogglePowerUps = 16,
    MainMenuFromStore = 17,
    Facebook = 18,
    Twitter = 19,
    creditski = 20,
    EndGameFromRevive = 21,
    kocsi2 = 22,
    kocsi1 = 23,
    Mute = 24,
    pro = 25,
    inappback = 26,
    // Carries on from Restart3 = 5, but 6 to 26 are taken, so the numbers jump. A new action
    // likewise needs an unused number.
    Restart4 = 27,
    Restart5 = 28
};

} // namespace Velmora::Game

// Repeats the enum by hand, so an entry must be added or renamed in both places. The receiver's
// error log takes its names from here.
VELMORA_ENUM(Velmora::Game::ClickType, "ClickType",
             {{"StartGame", 0},
              {"Stats", 1},
              {"EndGame", 2},
              {"Restart", 3},
              {"Restart2", 4},
              {"Restart3", 5},
              {"MainMenu", 6},
              {"MainMenuRestart", 7},
              {"Pause", 8},
              {"Resume", 9},
              {"options", 10},
              {"takaro1", 11},
              {"Leaderboard", 12},
              {"StorePurchase", 13},
              {"StoreNext", 14},
              {"StorePrevious", 15},
              {"StoreTogglePowerUps", 16},
              {"MainMenuFromStore", 17},
              {"Facebook", 18},
              {"Twitter", 19},
              {"creditski", 20},
              {"EndGameFromRevive", 21},
              {"kocsi2", 22},
              {"kocsi1", 23},
              {"Mute", 24},
              {"pro", 25},
              {"inappback", 26},
              {"Restart4", 27},
              {"Restart5", 28}})
