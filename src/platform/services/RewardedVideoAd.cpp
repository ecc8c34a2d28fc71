/*
 * Simulates a rewarded video service as a state machine stepped once a frame. LoadAd, Show, Tap
 * and Close change the state or queue events; Tick, called from the frame hook, advances the
 * timers and raises what is queued, so handlers run from Tick and not inside the call that caused
 * the event. A full run goes from Idle through Loading, Loaded, Opening and Playing back to Idle.
 * Settings and the initialised flag are kept apart in an EngineLocal Service, and a load fails
 * until Initialize has been given an id.
 */
#include "platform/services/RewardedVideoAd.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"

#include <algorithm>
#include <memory>

namespace Velmora::Platform {

namespace {
struct Service {
    AdvertSettings settings;
    std::string appId;
    bool initialized = false;
};
Service& S() {
    return EngineLocal<Service>();
}
} // namespace

RewardedVideoAd& RewardedVideoAd::Instance() {
    return EngineLocal<RewardedVideoAd>();
}

AdvertSettings& RewardedVideoAd::settings() {
    return S().settings;
}

void RewardedVideoAd::Initialize(std::string_view appId) {
    S().appId = std::string(appId);
    // An empty id also undoes an earlier successful initialisation.
    S().initialized = !appId.empty();
    if (!S().initialized) Log::Warning("Adverts: initialised with an empty application id");
}

bool RewardedVideoAd::initialized() {
    return S().initialized;
}

void RewardedVideoAd::Hook() {
    // The engine owns the hook, so a new engine starts without one and gets its own.
    if (Engine* e = Engine::Current(); e && !e->FindSystem<FrameHook>())
        e->AdoptSystem(std::make_unique<FrameHook>());
}

void RewardedVideoAd::Queue(Ev ev, std::string message) {
    queue_.push_back({ev, std::move(message)});
}

void RewardedVideoAd::LoadAd(const AdRequest&, std::string_view adUnitId) {
    Hook();
    // A repeated request is ignored without an event of its own; the caller hears only the answer
    // to the first.
    if (state_ == State::Loading || state_ == State::Loaded) return;
    if (IsShowing()) {
        Log::Warning("Adverts: a video cannot be loaded while one is showing");
        return;
    }
    // These refusals leave the state as it was and are reported by the next Tick, so a new load
    // can be tried straight away.
    if (!S().initialized)
        Queue(Ev::Failed, "Internal error: the advert service is not initialised");
    else if (adUnitId.empty())
        Queue(Ev::Failed, "Invalid request: empty ad unit id");
    else if (Application::internetReachability() == NetworkReachability::NotReachable)
        Queue(Ev::Failed, "Network error: the internet is not reachable");
    else {
        state_ = State::Loading;
        // A negative delay counts as zero, and even then the answer waits for a Tick.
        loadLeft_ = std::max(0.0f, S().settings.loadDelay);
    }
}

void RewardedVideoAd::Show() {
    Hook();
    if (state_ != State::Loaded) {
        Log::Warning("Adverts: Show called with no rewarded video loaded");
        return;
    }
    state_ = State::Opening;
    playback_ = 0;
    // Copied at the start, so changing the setting during a video does not alter the one playing.
    length_ = std::max(0.0f, S().settings.videoLength);
    Queue(Ev::Opening);
    Queue(Ev::Started);
}

Rect RewardedVideoAd::CloseControlRect(Vector2 screenSize) {
    // On a 1080 by 1920 screen the side is 86.4 and the margin 21.6, which puts the left edge at
    // 972. The minimum of 32 takes over when the shorter side is below 400.
    float side = std::max(32.0f, std::min(screenSize.x, screenSize.y) * 0.08f);
    float margin = side * 0.25f;
    return {screenSize.x - side - margin, margin, side, side};
}

bool RewardedVideoAd::Tap(Vector2 point, Vector2 screenSize) {
    if (!IsShowing()) return false;
    Hook();
    if (CloseControlRect(screenSize).Contains(point))
        Close();
    else
        Queue(Ev::Leaving);
    // True means the video took the tap, wherever it landed, so it should not reach the game
    // below. A tap off the close control leaves the video running.
    return true;
}

void RewardedVideoAd::Close() {
    if (!IsShowing()) return;
    Hook();
    state_ = State::Idle;
    // No reward is queued here, so a video closed before its end earns nothing.
    Queue(Ev::Closed);
}

void RewardedVideoAd::FrameHook::OnFrameBegin() {
    // Unscaled time keeps loads and videos running while the game's time scale is zero.
    if (Engine* e = Engine::Current()) Instance().Tick(e->unscaledDeltaTime);
}

void RewardedVideoAd::Tick(float dt) {
    if (state_ == State::Loading) {
        loadLeft_ -= dt;
        if (loadLeft_ <= 0) {
            // Checked again when the delay runs out, so losing the connection during a load makes
            // it fail.
            if (Application::internetReachability() == NetworkReachability::NotReachable) {
                state_ = State::Idle;
                Queue(Ev::Failed, "Network error: the internet is not reachable");
            } else if (!S().settings.fill) {
                state_ = State::Idle;
                Queue(Ev::Failed, "No fill: no video is available");
            } else {
                state_ = State::Loaded;
                Queue(Ev::Loaded);
            }
        }
    } else if (state_ == State::Opening) {
        // The opening and start events go out this frame; playback counts from the next.
        state_ = State::Playing;
    } else if (state_ == State::Playing) {
        // A long frame cannot carry playback past the end. With a length of 0 the video finishes
        // on the second Tick after Show: the first only leaves Opening.
        playback_ = std::min(length_, playback_ + dt);
        // A small tolerance: frame times summed in floats fall just short of the length.
        if (playback_ >= length_ - 1e-4f) {
            state_ = State::Idle;
            // Queued ahead of Closed, so a close handler can already know whether the reward was
            // earned.
            Queue(Ev::Rewarded);
            Queue(Ev::Closed);
        }
    }
    // Handlers may load or show again; what they cause goes out next frame.
    delivering_.swap(queue_);
    for (const Pending& p : delivering_) {
        switch (p.ev) {
        case Ev::Loaded:
            OnAdLoaded.Raise();
            break;
        case Ev::Failed:
            OnAdFailedToLoad.Raise(p.message);
            break;
        case Ev::Opening:
            OnAdOpening.Raise();
            break;
        case Ev::Started:
            OnAdStarted.Raise();
            break;
        case Ev::Rewarded:
            OnAdRewarded.Raise(AdReward{S().settings.rewardType, S().settings.rewardAmount});
            break;
        case Ev::Closed:
            OnAdClosed.Raise();
            break;
        case Ev::Leaving:
            OnAdLeavingApplication.Raise();
            break;
        }
    }
    // Must be empty before the next swap, or events already raised would return to the queue and
    // go out again.
    delivering_.clear();
}

void RewardedVideoAd::ResetToDefaults() {
    RewardedVideoAd& ad = Instance();
    ad.state_ = State::Idle;
    ad.loadLeft_ = ad.playback_ = ad.length_ = 0;
    // Dropped so that a later Tick does not raise old events to handlers added after the reset.
    ad.queue_.clear();
    ad.OnAdLoaded.RemoveAll();
    ad.OnAdFailedToLoad.RemoveAll();
    ad.OnAdOpening.RemoveAll();
    ad.OnAdStarted.RemoveAll();
    ad.OnAdRewarded.RemoveAll();
    ad.OnAdClosed.RemoveAll();
    ad.OnAdLeavingApplication.RemoveAll();
    // This clears the initialised flag as well, so Initialize is needed again before loading.
    S() = Service{};
}

} // namespace Velmora::Platform
