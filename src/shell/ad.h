#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdReward.h"

#include <string>

namespace Velmora::Game {

// Offers a rewarded video a few seconds after its scene opens; earning the reward sends the player
// to the race menu. `start` is shown after the attempt, whether or not a video played.
class ad : public Platform::Behaviour {
    VELMORA_COMPONENT(ad)
public:
    Platform::Ref<Platform::GameObject> start;
    // The game's advertising account.
    std::string appId = "velmora-app-0000000001";
    std::string adUnitId = "velmora-rewarded-0000000001";

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("start", &ad::start).Field("appId", &ad::appId).Field("adUnitId", &ad::adUnitId);
    }

    static constexpr float RequestDelay = 1;
    static constexpr float ShowDelay = 7;
    static constexpr float StartDelay = 2;

    void OnStart() override;
    void OnDestroy() override;

    Platform::Routine time();
    Platform::Routine time2();
    void RequestRewardBasedVideo();
    void gamestart();

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const Platform::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    void Unsubscribe();
    bool subscribed_ = false;
};

} // namespace Velmora::Game
