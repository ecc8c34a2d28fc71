#include "shell/SaveManager.h"

#include "game/SavedValues.h"
#include "platform/data/Preferences.h"

namespace Velmora::Game {

using Platform::Preferences;

void SaveManager::CreateAndLoadData() {
    if (Preferences::HasKey(BestScoreKey))
        LoadData();
    else
        CreateData();
}

void SaveManager::LoadData() {
    bestScore = SavedValues::ReadInt("SaveManager", BestScoreKey);
}

// A fresh store gets the key; the process-wide value is left as it is.
void SaveManager::CreateData() {
    Preferences::SetInt(BestScoreKey, 0);
}

int SaveManager::GetBestScore() {
    return bestScore;
}

void SaveManager::SetBestScore(int score) {
    bestScore = score;
    Preferences::SetInt(BestScoreKey, score);
    Preferences::Save();
}

} // namespace Velmora::Game
