#pragma once

namespace Velmora::Game {

// The race's best score. The static value lives for the whole process, so the menu shows what the
// last race scene loaded or set, not what is stored.
class SaveManager {
public:
    static inline int bestScore = 0;

    static void CreateAndLoadData();
    static void LoadData();
    static void CreateData();
    static int GetBestScore();
    static void SetBestScore(int score);

    static constexpr const char* BestScoreKey = "Best Score";
};

} // namespace Velmora::Game
