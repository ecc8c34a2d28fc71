/*
 * Runs a timed sequence around one rewarded video: OnStart subscribes to the video service and
 * starts a routine that requests the video, waits, shows it if it has loaded, and then has `start`
 * activated. The service answers through the handlers, which only log, except for the reward,
 * which loads the menu scene. OnDestroy takes the handlers off the shared service again.
 */
#include "shell/ad.h"

#include "platform/core/Log.h"
#include "platform/data/SceneManager.h"
#include "platform/services/AdRequest.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(ad)

void ad::OnStart() {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    RewardedVideoAd::Initialize(appId);
    RewardedVideoAd& video = RewardedVideoAd::Instance();
    // Subscribing comes before the routine starts, so the handlers are in place when the request
    // goes out. A handler added here needs its matching Remove in Unsubscribe.
    video.OnAdLoaded.Add(this, &ad::HandleRewardBasedVideoLoaded);
    video.OnAdFailedToLoad.Add(this, &ad::HandleRewardBasedVideoFailedToLoad);
    video.OnAdOpening.Add(this, &ad::HandleRewardBasedVideoOpened);
    video.OnAdStarted.Add(this, &ad::HandleRewardBasedVideoStarted);
    video.OnAdRewarded.Add(this, &ad::HandleRewardBasedVideoRewarded);
    video.OnAdClosed.Add(this, &ad::HandleRewardBasedVideoClosed);
    video.OnAdLeavingApplication.Add(this, &ad::HandleRewardBasedVideoLeftApplication);
    subscribed_ = true;
    StartRoutine("time", time());
}

// The service outlives every scene; it must not call into a component that has gone.
void ad::OnDestroy() {
    Unsubscribe();
}

void ad::Unsubscribe() {
    // Makes a second call, or a call before OnStart has subscribed, do nothing.
    if (!subscribed_) return;
    subscribed_ = false;
    RewardedVideoAd& video = RewardedVideoAd::Instance();
    video.OnAdLoaded.Remove(this, &ad::HandleRewardBasedVideoLoaded);
    video.OnAdFailedToLoad.Remove(this, &ad::HandleRewardBasedVideoFailedToLoad);
    video.OnAdOpening.Remove(this, &ad::HandleRewardBasedVideoOpened);
    video.OnAdStarted.Remove(this, &ad::HandleRewardBasedVideoStarted);
    video.OnAdRewarded.Remove(this, &ad::HandleRewardBasedVideoRewarded);
    video.OnAdClosed.Remove(this, &ad::HandleRewardBasedVideoClosed);
    video.OnAdLeavingApplication.Remove(this, &ad::HandleRewardBasedVideoLeftApplication);
}

// One look at the video: one that arrives after it is not shown, and nothing is asked again.
Routine ad::time() {
    // With the delays as set, the request goes out after 1 second, the look at the video comes at
    // about 8 and `start` appears at about 10.
    co_await WaitSeconds(RequestDelay);
    RequestRewardBasedVideo();
    co_await WaitSeconds(ShowDelay);
    RewardedVideoAd& video = RewardedVideoAd::Instance();
    // A failed or slow load only skips the video; time2 is started either way and does not depend
    // on the closed event.
    if (video.IsLoaded()) video.Show();
    StartRoutine("time2", time2());
}

Routine ad::time2() {
    co_await WaitSeconds(StartDelay);
    if (start) start->SetActive(true);
}

void ad::RequestRewardBasedVideo() {
    AdRequest request = AdRequest::Builder().Build();
    RewardedVideoAd::Instance().LoadAd(request, adUnitId);
}

void ad::gamestart() {
    SceneManager::LoadScene("Dravikmenu");
}

void ad::HandleRewardBasedVideoLoaded() {
    Log::Info("HandleRewardBasedVideoLoaded event received");
}

void ad::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void ad::HandleRewardBasedVideoOpened() {
    Log::Info("HandleRewardBasedVideoOpened event received");
}

void ad::HandleRewardBasedVideoStarted() {
    Log::Info("HandleRewardBasedVideoStarted event received");
}

void ad::HandleRewardBasedVideoRewarded(const AdReward&) {
    // The reward is the one event that changes the scene; closing the video only logs.
    gamestart();
}

void ad::HandleRewardBasedVideoClosed() {
    Log::Info("HandleRewardBasedVideoClosed event received");
}

void ad::HandleRewardBasedVideoLeftApplication() {
    Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

} // namespace Velmora::Game
