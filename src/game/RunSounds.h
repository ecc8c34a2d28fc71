#pragma once

#include "game/Enumerations.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"
#include "platform/media/AudioClipRef.h"

#include <cstdint>

namespace Velmora::InfiniteObjects {
class ObstacleObject;
}

namespace Velmora::Game {

// The run's sound effects, played as one-shots on the audio source beside it: a chime for each coin,
// a pick-up sound when a power-up starts, a crash for each hit and for a run that ends in a pit or at
// a missed turn. It also plays the run's music at the volume the race menu's MUSIC slider stored.
class RunSounds : public Platform::Behaviour {
    VELMORA_COMPONENT(RunSounds)
public:
    Platform::AudioClipRef coinSound;
    Platform::AudioClipRef secondaryCoinSound;
    Platform::AudioClipRef powerUpSound;
    Platform::AudioClipRef crashSound;
    float coinVolume = 0.6f;
    float powerUpVolume = 1;
    float crashVolume = 1;

    static void Describe(Platform::TypeBuilder& t);

    // After the game manager and the music have started.
    int StartPriority() const override { return 10; }
    void OnStart() override;
    void OnDestroy() override;

private:
    void Listen(bool listen);
    void CoinCollected(bool primaryCoin);
    void PowerUpActivated(PowerUpTypes powerUpType);
    void ObstacleCollision(InfiniteObjects::ObstacleObject* obstacle, Platform::Vector3 position);
    void GameOver(GameOverType cause);
    void Crash();
    void Play(const Platform::AudioClipRef& clip, float volume);

    bool listening = false;
    // The frame of the last crash: the hit that ends a run is heard once, not again as its end.
    std::int64_t crashFrame = -1;
};

} // namespace Velmora::Game
