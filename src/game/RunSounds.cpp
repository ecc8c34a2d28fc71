/*
 * Turns the run's events into one-shot sounds on the audio source of the same object. OnStart
 * applies the stored music volume, loads the clips and subscribes to the game manager; OnDestroy
 * unsubscribes. Coins and power-ups each lead straight to Play, while crashes can come from either
 * a hit or the end of the run, so both go through Crash, which records the frame to keep one
 * accident from sounding twice.
 */
#include "game/RunSounds.h"

#include "game/AudioManager.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "player/PlayerController.h"
#include "shell/musicop.h"

namespace Velmora::Game {

VELMORA_REGISTER_COMPONENT(RunSounds)

void RunSounds::Describe(Platform::TypeBuilder& t) {
    Behaviour::Describe(t);
    t.Field("coinSound", &RunSounds::coinSound).Field("secondaryCoinSound", &RunSounds::secondaryCoinSound);
    t.Field("powerUpSound", &RunSounds::powerUpSound).Field("crashSound", &RunSounds::crashSound);
    t.Field("coinVolume", &RunSounds::coinVolume)
        .Field("powerUpVolume", &RunSounds::powerUpVolume)
        .Field("crashVolume", &RunSounds::crashVolume);
}

void RunSounds::OnStart() {
    // Only reported here: Play looks the source up again on each call and stays silent without
    // one.
    if (!GetComponent<Platform::AudioSource>())
        Platform::Log::Error("RunSounds on '" + gameObject().name + "': no AudioSource on the object");
    if (AudioManager* music = AudioManager::instance.Get())
        if (Platform::AudioSource* source = music->backgroundAudio.Get())
            source->volume = musicop::StoredVolume();
    // Read with the scene, not at the first coin or crash: no file is read mid-run.
    for (const Platform::AudioClipRef* clip : {&coinSound, &secondaryCoinSound, &powerUpSound, &crashSound})
        clip->Get();
    Listen(true);
}

void RunSounds::OnDestroy() {
    Listen(false);
}

void RunSounds::Listen(bool listen) {
    GameManager* game = GameManager::instance.Get();
    // The flag changes only when a game manager is there to take the handlers, so a repeated call
    // cannot register them twice, and a call made without a manager leaves the state as it was.
    if (!game || listen == listening) return;
    listening = listen;
    if (listen) {
        game->OnCoinCollected.Add(this, &RunSounds::CoinCollected);
        game->OnPowerUpActivated.Add(this, &RunSounds::PowerUpActivated);
        game->OnObstacleCollision.Add(this, &RunSounds::ObstacleCollision);
        game->OnGameOver.Add(this, &RunSounds::GameOver);
    } else {
        game->OnCoinCollected.Remove(this, &RunSounds::CoinCollected);
        game->OnPowerUpActivated.Remove(this, &RunSounds::PowerUpActivated);
        game->OnObstacleCollision.Remove(this, &RunSounds::ObstacleCollision);
        game->OnGameOver.Remove(this, &RunSounds::GameOver);
    }
}

void RunSounds::CoinCollected(bool primaryCoin) {
    // A secondary coin with no clip of its own falls back to the primary coin's sound.
    Play(primaryCoin || !secondaryCoinSound.Get() ? coinSound : secondaryCoinSound, coinVolume);
}

void RunSounds::PowerUpActivated(PowerUpTypes) {
    Play(powerUpSound, powerUpVolume);
}

void RunSounds::ObstacleCollision(InfiniteObjects::ObstacleObject*, Platform::Vector3) {
    GameManager* game = GameManager::instance.Get();
    // Hits reported while no run is active make no sound.
    if (!game || !game->IsGameActive()) return;
    // The vehicle passing through what stood where it died makes no second crash.
    if (const Player::PlayerController* player = Player::PlayerController::instance.Get())
        if (player->InReviveGrace(Platform::Time::time())) return;
    Crash();
}

void RunSounds::GameOver(GameOverType) {
    // A hit in frame 900 that also ends the run in frame 900 has already sounded. An end with no
    // crash in its frame, such as a fall, sounds here. The starting value of -1 matches no real
    // frame.
    if (crashFrame != Platform::Time::frameCount()) Crash();
}

void RunSounds::Crash() {
    // Recorded before playing, so the frame counts as crashed even if the source is disabled.
    crashFrame = Platform::Time::frameCount();
    Play(crashSound, crashVolume);
}

void RunSounds::Play(const Platform::AudioClipRef& clip, float volume) {
    if (Platform::AudioSource* source = GetComponent<Platform::AudioSource>())
        if (source->IsActiveAndEnabled()) source->PlayOneShot(clip, volume);
}

} // namespace Velmora::Game
