#pragma once

#include "platform/widgets/Canvas.h"

#include <vector>

namespace Velmora::Frontend {

class SpriteCache;
class TextRenderer;
class UiRenderer;

// A text box as drawn in the last frame, in window pixels: tests and tools check the layout with it.
struct DrawnText {
    const Platform::GameObject* object;
    Platform::Rect box; // the widget's rectangle
    Platform::Rect ink; // where the text's texture went
};

// Draws the canvases of the active scene: images and sprites (with a material's "_Cutoff" fill),
// text labels, buttons and sliders with their hover and pressed tints.
class UiPresenter {
public:
    UiPresenter(UiRenderer& ui, TextRenderer& text, SpriteCache& sprites)
        : ui_(ui), text_(text), sprites_(sprites) {}

    // Over whatever is in the current framebuffer, for a screen of that size.
    void Draw(int width, int height);
    const std::vector<DrawnText>& drawnText() const { return drawnText_; }

private:
    void DrawNode(const Platform::UiNode& node, float scale);

    UiRenderer& ui_;
    TextRenderer& text_;
    SpriteCache& sprites_;
    std::vector<Platform::Canvas*> roots_;
    std::vector<Platform::UiNode> nodes_;
    std::vector<DrawnText> drawnText_;
    Platform::Vector2 screen_;
};

} // namespace Velmora::Frontend
