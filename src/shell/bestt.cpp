/*
 * Copies the in-memory best score into the label once, at start.
 */
#include "shell/bestt.h"

#include "shell/SaveManager.h"

#include <string>

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(bestt)

void bestt::OnStart() {
    if (best) best->text = std::to_string(SaveManager::GetBestScore());
}

} // namespace Velmora::Game
