#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Event.h"
#include "platform/core/Vector2.h"
#include "platform/services/AdRequest.h"
#include "platform/services/AdReward.h"
#include "platform/services/AdvertSettings.h"
#include "platform/widgets/Rect.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Platform {

// The rewarded-video advert service, simulated. Initialise it with the app id, load a video for an
// ad unit, ask whether one is loaded, show it. Showing puts up a full-screen advert (the front end
// draws it while IsShowing()) that plays for the video length and can be closed early with its
// close control. Watched to the end it raises OnAdRewarded and then closes by itself; closed early
// it raises only OnAdClosed. Every event is raised from the engine's frame, on the main thread,
// never from inside the call that caused it. The service runs on real (unscaled) time, so a game
// frozen at time scale 0 still gets its advert.
//
// There is one service per game (per engine), like the advertising package it stands for; handlers
// added with (object, member) pairs must be removed before their object goes away.
class RewardedVideoAd {
public:
    static RewardedVideoAd& Instance();

    // The service's settings (fill, delays, identifiers).
    static AdvertSettings& settings();
    static void Initialize(std::string_view appId);
    static bool initialized();

    Event<> OnAdLoaded;
    Event<const std::string&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<> OnAdStarted;
    Event<const AdReward&> OnAdRewarded;
    Event<> OnAdClosed;
    Event<> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request, std::string_view adUnitId);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Does nothing, with a warning, when no video is loaded.
    void Show();

    // For the front end.
    bool IsShowing() const { return state_ == State::Opening || state_ == State::Playing; }
    float playbackTime() const { return playback_; }
    float videoLength() const { return length_; }
    // Where the close control sits on a window of that size: a square in the top right corner.
    static Rect CloseControlRect(Vector2 screenSize);
    // A tap or click on the advert: the close control closes it, anywhere else leaves the game for
    // the advertiser (OnAdLeavingApplication). True when the advert took the tap.
    bool Tap(Vector2 point, Vector2 screenSize);
    // Closes the advert early: no reward.
    void Close();

    // Idle, no handlers, default settings, not initialised.
    static void ResetToDefaults();

    // Drives the service from its engine's frame.
    class FrameHook final : public EngineSystem {
    public:
        void OnFrameBegin() override;
    };

private:
    enum class State { Idle, Loading, Loaded, Opening, Playing };
    enum class Ev { Loaded, Failed, Opening, Started, Rewarded, Closed, Leaving };
    struct Pending {
        Ev ev;
        std::string message;
    };
    void Hook();
    void Tick(float dt);
    void Queue(Ev ev, std::string message = {});

    State state_ = State::Idle;
    float loadLeft_ = 0;
    float playback_ = 0;
    float length_ = 0;
    std::vector<Pending> queue_;
    std::vector<Pending> delivering_;
};

} // namespace Velmora::Platform
