/*
 * Walks the root canvases each frame, lays each one out for the screen and turns its nodes into
 * quads for the renderer. A node is painted from back to front: image or plain button face, then a
 * slider's built-in parts, then its text. Sprite and text textures are looked up in the two
 * caches, and a lookup that gives nothing is tolerated. The node list is reused between canvases,
 * while the list of drawn text covers the whole frame and is replaced by the next one.
 */
#include "frontend/UiPresenter.h"

#include "frontend/SpriteCache.h"
#include "frontend/TextRenderer.h"
#include "frontend/UiRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiRect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Velmora::Frontend {

using namespace Platform;

namespace {

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool WantsBold(const std::string& font) {
    std::string lower;
    // The cast matters because tolower is undefined for negative char values, which bytes beyond
    // ASCII can be.
    for (char c : font) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("bold") != std::string::npos;
}

// A plain button face reads better with soft corners; a screen-sized one (a cover that catches
// clicks) stays square.
float ButtonRadius(const Rect& r, float scale, Vector2 screen) {
    if (r.width >= 0.9f * screen.x && r.height >= 0.9f * screen.y) return 0;
    // The radius is 18% of the shorter side, capped at 12 scaled pixels: at scale 1 a 200 by 50
    // button gets 9, a 200 by 100 one gets 12.
    return std::min(std::min(r.width, r.height) * 0.18f, 12 * scale);
}

UiQuad Quad(const Rect& r, Color c, float radius = 0) {
    UiQuad q;
    q.x = r.x, q.y = r.y, q.w = r.width, q.h = r.height;
    q.color = c;
    q.radius = radius;
    return q;
}

} // namespace

void UiPresenter::Draw(int width, int height) {
    drawnText_.clear();
    Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    // Kept for DrawNode, which compares button sizes with the screen.
    screen_ = screen;
    ui_.Begin(width, height);
    Canvas::Roots(roots_);
    for (Canvas* canvas : roots_) {
        nodes_.clear();
        canvas->Layout(screen, nodes_);
        float scale = canvas->ScaleFor(screen);
        for (const UiNode& node : nodes_) DrawNode(node, scale);
    }
    ui_.End();
}

void UiPresenter::DrawNode(const UiNode& node, float scale) {
    GameObject& go = *node.object;
    if (!go.activeInHierarchy()) return;
    const Rect& r = node.rect;
    auto* selectable = go.GetComponent<Selectable>();
    Color tint = selectable ? selectable->TintColor() : Color{};
    auto* image = go.GetComponent<Image>();
    // Widgets turn about their pivot with their own and their parents' turn about z (needles).
    float rotation = 0;
    // Adds up the turns from the widget to its canvas, leaving out the canvas's own. Angles above
    // 180 count as negative, so 270 adds -90.
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) break;
        float z = t->localEulerAngles().z;
        rotation += z > 180 ? z - 360 : z;
    }
    Vector2 pivot = r.center();
    if (const auto* u = go.GetComponent<UiRect>())
        pivot = {r.x + u->pivot.x * r.width, r.y + u->pivot.y * r.height};
    auto turn = [&](UiQuad& q) {
        q.rotation = rotation;
        q.pivotX = pivot.x;
        q.pivotY = pivot.y;
    };

    if (image && image->enabled()) {
        UiQuad q = Quad(r, Mul(image->color, tint));
        turn(q);
        if (const SpriteTexture* s = sprites_.Get(image->sprite)) {
            q.texture = s->texture;
            if (image->preserveAspect && s->height > 0 && r.height > 0) {
                // Fits the sprite inside the rectangle and centres it. A 200 by 100 sprite in a
                // 100 by 100 box has want 2 and have 1, so it keeps the width, gets height 50 and
                // moves down 25.
                float want = float(s->width) / float(s->height), have = r.width / r.height;
                if (want > have) {
                    q.h = r.width / want;
                    q.y = r.y + (r.height - q.h) * 0.5f;
                } else {
                    q.w = r.height * want;
                    q.x = r.x + (r.width - q.w) * 0.5f;
                }
            }
        } else if (selectable) {
            q.radius = ButtonRadius(r, scale, screen_);
        }
        // The cutoff serves as a fill level from the bottom up; at 0 the renderer drops the quad
        // altogether.
        if (const Material* m = image->material.Get(); m && m->HasProperty("_Cutoff")) {
            q.fillMode = FillMode::Vertical;
            q.fill = std::clamp(m->GetFloat("_Cutoff"), 0.0f, 1.0f);
        }
        ui_.Draw(q);
    } else if (selectable && dynamic_cast<Button*>(selectable)) {
        // A button without a picture still needs a face to be found.
        ui_.Draw(Quad(r, Mul({0.92f, 0.93f, 0.95f, 0.95f}, tint), ButtonRadius(r, scale, screen_)));
    }

    if (auto* slider = dynamic_cast<Slider*>(selectable); slider && go.transform().childCount() == 0) {
        // A slider built without parts of its own gets a track, a fill and a knob.
        bool vertical = slider->direction == SliderDirection::BottomToTop ||
                        slider->direction == SliderDirection::TopToBottom;
        // Positions grow rightwards and downwards, so these two directions start from the far
        // edge.
        bool reversed = slider->direction == SliderDirection::RightToLeft ||
                        slider->direction == SliderDirection::BottomToTop;
        float t = slider->normalizedValue();
        float thick = (vertical ? r.width : r.height) * 0.35f;
        Rect track = vertical ? Rect{r.x + (r.width - thick) * 0.5f, r.y, thick, r.height}
                              : Rect{r.x, r.y + (r.height - thick) * 0.5f, r.width, thick};
        ui_.Draw(Quad(track, {0.15f, 0.16f, 0.2f, 0.85f}, thick * 0.5f));
        Rect fill = track;
        if (vertical) {
            fill.height = track.height * t;
            // Bottom to top on a track 100 high with t at 0.3, the fill is 30 high and starts 70
            // down; the knob's centre sits at 0.7, on the fill's end.
            if (reversed) fill.y = track.yMax() - fill.height;
        } else {
            fill.width = track.width * t;
            if (reversed) fill.x = track.xMax() - fill.width;
        }
        ui_.Draw(Quad(fill, Mul({0.35f, 0.7f, 1, 1}, tint), thick * 0.5f));
        float knob = (vertical ? r.width : r.height) * 0.9f;
        float along = reversed ? 1 - t : t;
        Vector2 c = vertical ? Vector2{r.center().x, r.y + r.height * along}
                             : Vector2{r.x + r.width * along, r.center().y};
        ui_.Draw(
            Quad({c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob}, Mul({1, 1, 1, 1}, tint), knob * 0.5f));
    }

    auto* label = go.GetComponent<Text>();
    if (label && label->enabled() && !label->text.empty()) {
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(label->fontSize) * scale)));
        // The alignment value packs row times 3 plus column: 5 gives column 2 and row 1, which is
        // right and middle.
        int column = static_cast<int>(label->alignment) % 3;
        int row = static_cast<int>(label->alignment) / 3;
        int wrap = std::max(1, static_cast<int>(std::ceil(r.width)));
        if (const TextTexture* t = text_.Get(label->text, px, WantsBold(label->font), wrap, column)) {
            float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
            UiQuad q;
            // Column 0, 1 or 2 takes none, half or all of the spare width: text 40 wide in a box
            // of 100 starts at 0, 30 or 60. Rounding puts the texture on whole pixels, which keeps
            // glyphs sharp.
            q.x = std::round(r.x + (r.width - tw) * 0.5f * static_cast<float>(column));
            q.y = std::round(r.y + (r.height - th) * 0.5f * static_cast<float>(row));
            q.w = tw, q.h = th;
            q.texture = t->texture;
            q.color = label->color;
            turn(q);
            ui_.Draw(q);
            // The ink rectangle is the one before any turn.
            drawnText_.push_back({&go, r, {q.x, q.y, q.w, q.h}});
        }
    }
}

} // namespace Velmora::Frontend
