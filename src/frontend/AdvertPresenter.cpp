/*
 * Paints the rewarded-video advert across the whole window from the ad service's state, keeping
 * nothing of its own between calls. While the service reports an advert, its playback time drives
 * the sliding colours, the countdown and the progress bar. The result tells the caller whether
 * anything was drawn; without an advert the renderer is not touched at all.
 */
#include "frontend/AdvertPresenter.h"

#include "frontend/TextRenderer.h"
#include "frontend/UiRenderer.h"
#include "platform/services/RewardedVideoAd.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

// cx is the centre of the text and y its top edge. The left edge is rounded to a whole pixel so
// the glyphs stay sharp; a string with no texture is skipped.
void Label(UiRenderer& ui, TextRenderer& text, const std::string& s, int px, bool bold, float cx, float y,
           Color c) {
    if (const TextTexture* t = text.Get(s, px, bold)) {
        UiQuad q;
        q.x = std::round(cx - float(t->width) * 0.5f), q.y = y, q.w = float(t->width), q.h = float(t->height);
        q.texture = t->texture;
        q.color = c;
        ui.Draw(q);
    }
}

} // namespace

bool AdvertPresenter::Draw(UiRenderer& ui, TextRenderer& text, int width, int height) {
    const RewardedVideoAd& ad = RewardedVideoAd::Instance();
    if (!ad.IsShowing()) return false;
    float w = float(width), h = float(height);
    // Sizes follow the shorter side: 1280x720 gives 1 and a 64 px title, 1920x1080 gives 1.5 and
    // 96 px.
    float unit = std::min(w, h) / 720.0f;
    float t = ad.playbackTime();
    // The floor keeps t / length defined for a video of no length.
    float length = std::max(0.001f, ad.videoLength());

    ui.Begin(width, height);
    UiQuad back;
    back.w = w, back.h = h;
    back.color = {0.04f, 0.05f, 0.08f, 1};
    ui.Draw(back);
    // The "video": a sunset band that slowly slides, so it is seen to play.
    float phase = std::fmod(t * 0.2f, 1.0f);
    for (int i = 0; i < 6; ++i) {
        UiQuad band;
        band.x = w * 0.1f, band.w = w * 0.8f;
        band.h = h * 0.08f;
        band.y = h * 0.2f + float(i) * band.h;
        // The bands stay where they are and only their colours move. With phase 0.75, band 3 gets
        // 0.5 + 0.75 = 1.25, which wraps to 0.25.
        float k = std::fmod(float(i) / 6.0f + phase, 1.0f);
        band.color = {0.95f, 0.35f + 0.4f * k, 0.25f + 0.2f * (1 - k), 1};
        ui.Draw(band);
    }
    Color white{1, 1, 1, 1};
    Label(ui, text, "Dravik Tyres", int(64 * unit), true, w * 0.5f, h * 0.3f, white);
    Label(ui, text, "Grip that keeps up with you", int(30 * unit), false, w * 0.5f, h * 0.3f + 80 * unit,
          white);
    // Rounded up, so 0.8 s left still reads 1 and 0 appears only once the full length has played.
    int left = static_cast<int>(std::ceil(std::max(0.0f, length - t)));
    Label(ui, text, "Reward in " + std::to_string(left) + " s", int(26 * unit), false, w * 0.5f, h * 0.78f,
          {0.8f, 0.85f, 0.9f, 1});
    UiQuad track;
    track.x = w * 0.1f, track.y = h * 0.86f, track.w = w * 0.8f, track.h = 10 * unit;
    track.color = {0.25f, 0.27f, 0.32f, 1};
    track.radius = 5 * unit;
    ui.Draw(track);
    UiQuad bar = track;
    bar.w = track.w * std::clamp(t / length, 0.0f, 1.0f);
    bar.color = {1, 0.8f, 0.2f, 1};
    ui.Draw(bar);
    Rect close = RewardedVideoAd::CloseControlRect({w, h});
    UiQuad button;
    button.x = close.x, button.y = close.y, button.w = close.width, button.h = close.height;
    button.color = {0, 0, 0, 0.6f};
    button.radius = close.width * 0.5f;
    ui.Draw(button);
    if (const TextTexture* x = text.Get("\xC3\x97", int(close.height * 0.8f), true)) { // ×
        UiQuad q;
        q.w = float(x->width), q.h = float(x->height);
        q.x = std::round(close.x + (close.width - q.w) * 0.5f),
        q.y = std::round(close.y + (close.height - q.h) * 0.5f);
        q.texture = x->texture;
        q.color = white;
        ui.Draw(q);
    }
    ui.End();
    return true;
}

} // namespace Velmora::Frontend
