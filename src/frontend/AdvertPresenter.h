#pragma once

namespace Velmora::Frontend {

class TextRenderer;
class UiRenderer;

// The rewarded-video service's full-screen advert while it shows: a made-up commercial with the
// time left, a progress bar and the close control where the service says it is.
class AdvertPresenter {
public:
    // True when an advert was drawn (it then owns the screen and the pointer).
    static bool Draw(UiRenderer& ui, TextRenderer& text, int width, int height);
};

} // namespace Velmora::Frontend
