/*
 * When the panel is enabled after a crash, builds an entry from the race's score and the session's
 * date, seed and recording, adds it to the top ten and writes the board with its place marked.
 */
#include "shell/RaceTopTen.h"

#include "platform/data/SceneManager.h"
#include "platform/replay/PlaySession.h"
#include "shell/Manager_Game.h"
#include "shell/TopTen.h"

#include <filesystem>

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(RaceTopTen)

void RaceTopTen::OnEnable() {
    Manager_Game* race = Manager_Game::instance;
    // An enable before the crash leaves entered_ unset, so a later one can still enter the race;
    // once set, showing the panel again adds no duplicate.
    if (entered_ || !race || !race->crashed()) return;
    entered_ = true;
    TopTen::Entry entry;
    entry.score = race->score;
    entry.date = PlaySession::date();
    entry.seed = PlaySession::sceneSeed();
    entry.daily = PlaySession::daily();
    entry.car = SceneManager::ActiveSceneName();
    // Keeps only the file name, without the recording's folder.
    entry.replay = std::filesystem::path(PlaySession::recording()).filename().string();
    int place = TopTen::Add(mode, entry.car, entry);
    if (!list) return;
    std::string text = entry.daily ? "TODAY'S RACE\n" : "TOP 10\n";
    list->text = text + TopTen::Board(TopTen::Load(TopTen::Key(mode, entry.car)), place, "this race");
}

} // namespace Velmora::Game
