/*
 * Plays a script of input actions by feeding events to DeviceInput as their frames come up. Play
 * runs the actions that are due through Do, then sends the queued events that are due. Do sends
 * presses, clicks and taps at once, looking up a widget's place when no point is given, while a
 * swipe puts its later moves in the queue. The script's actions must be in frame order, because
 * Play stops at the first one not yet due.
 */
#include "platform/replay/InputPlayer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/Screen.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Selectable.h"
#include "platform/widgets/Text.h"

#include <algorithm>

namespace Velmora::Platform {

namespace {

using K = InputEvent::Kind;

// A swipe is a quick straight stroke over a few frames: a quarter of the screen in a tenth of a second.
constexpr int SwipeFrames = 6;
constexpr float SwipeLength = 0.25f;

GameObject* ParentOf(GameObject* go) {
    Transform* p = go->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

// The object has the path's last name, and the names before it belong to ancestors, in order
// ("Car2/Race").
bool Matches(GameObject* go, std::string_view path) {
    // A path without a slash, even an empty one, gives one part, so back() is always valid.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (go->name != parts.back()) return false;
    // Climbs from the object and takes the nearest ancestor for each name, last to first. Levels
    // in between may be left out: "Car2/Race" also matches a Race two levels below Car2. Running
    // past the root means no match.
    for (std::size_t i = parts.size() - 1; i-- > 0;) {
        do go = ParentOf(go);
        while (go && go->name != parts[i]);
        if (!go) return false;
    }
    return true;
}

bool Pressable(GameObject* go) {
    auto* s = go->GetComponent<Selectable>();
    return s && s->IsInteractable();
}

} // namespace

bool InputPlayer::FindWidget(const std::string& name, Vector2& point) {
    Vector2 screen = DeviceInput::PointerScreen();
    // best points into this list, so the list must not change after the layout.
    std::vector<UiNode> nodes;
    for (Canvas* c : Canvas::Roots()) c->Layout(screen, nodes);
    // Presses aim at the centre of the rectangle, so it is the centre that must be on the screen;
    // a widget partly cut off still counts.
    auto onScreen = [&](const UiNode& n) {
        return n.object->activeInHierarchy() && n.rect.width > 0 && n.rect.height > 0 &&
               n.rect.Contains(n.rect.center()) && n.rect.center().x >= 0 && n.rect.center().y >= 0 &&
               n.rect.center().x <= screen.x && n.rect.center().y <= screen.y;
    };
    const UiNode* best = nullptr;
    // The first match stays unless it cannot be pressed and a later one can. Among several
    // pressable matches layout order decides.
    auto consider = [&](const UiNode& n) {
        if (!best || (!Pressable(best->object) && Pressable(n.object))) best = &n;
    };
    for (const UiNode& n : nodes)
        if (onScreen(n) && Matches(n.object, name)) consider(n);
    if (!best) {
        // A button by its caption: the label's nearest pressable ancestor.
        for (const UiNode& n : nodes) {
            auto* text = n.object->GetComponent<Text>();
            if (!text || text->text != name || !onScreen(n)) continue;
            // The climb starts at the label itself and stops at the first pressable object, even
            // if that one is off the screen.
            for (Transform* t = &n.object->transform(); t; t = t->parent()) {
                if (!Pressable(&t->gameObject())) continue;
                for (const UiNode& m : nodes)
                    if (m.object == &t->gameObject() && onScreen(m)) consider(m);
                break;
            }
            // A label without a usable button is kept as a fallback; a later label with the same
            // caption and a pressable ancestor still replaces it.
            if (!best) consider(n);
        }
    }
    if (!best) return false;
    point = best->rect.center();
    return true;
}

void InputPlayer::Later(long long frame, const InputEvent& e) {
    later_.emplace_back(frame, e);
    // The stable sort keeps events for the same frame in the order they were queued, so the moves
    // of overlapping swipes do not swap. Play needs the earliest first.
    std::stable_sort(later_.begin(), later_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void InputPlayer::Play(long long frame) {
    // Comparing with <= catches up after skipped frames: a jump from frame 10 to 13 runs the
    // actions of 11, 12 and 13 in this call.
    while (next_ < script_.actions.size() && script_.actions[next_].frame <= frame)
        Do(script_.actions[next_++], frame);
    std::size_t done = 0;
    while (done < later_.size() && later_[done].first <= frame) DeviceInput::Apply(later_[done++].second);
    // Sent events are removed together after the loop, which keeps the indices valid while it
    // runs.
    later_.erase(later_.begin(), later_.begin() + static_cast<std::ptrdiff_t>(done));
}

void InputPlayer::Do(const InputScript::Action& a, long long frame) {
    using Op = InputScript::Action::Op;
    auto apply = [](InputEvent e) { DeviceInput::Apply(e); };
    auto make = [](K kind) {
        InputEvent e;
        e.kind = kind;
        return e;
    };
    Vector2 point = a.point;
    // The lookup happens when the action runs, so the widget must be on the screen by then. If it
    // is not, the action is logged and dropped without a retry, as Play has already moved past it.
    if ((a.op == Op::Click || a.op == Op::Tap) && !a.hasPoint && !FindWidget(a.widget, point)) {
        Log::Error(script_.file + ":" + std::to_string(a.line) + ": no widget named '" + a.widget +
                   "' is on the screen at frame " + std::to_string(frame));
        return;
    }
    switch (a.op) {
    case Op::Event:
        apply(a.event);
        break;
    case Op::KeyPress:
    case Op::MousePress:
    case Op::PadPress: {
        // Down and up go out in the same frame, as one complete press.
        InputEvent e = a.event;
        e.down = true;
        apply(e);
        e.down = false;
        apply(e);
        break;
    }
    case Op::Click: {
        // The pointer moves first so that it is already over the target when the button goes down.
        InputEvent e = make(K::MouseMove);
        e.point = point;
        apply(e);
        e = make(K::MouseButton);
        e.down = true;
        apply(e);
        e.down = false;
        apply(e);
        break;
    }
    case Op::Tap: {
        InputEvent e = make(K::Touch);
        e.point = point;
        e.phase = TouchPhase::Began;
        apply(e);
        e.phase = TouchPhase::Ended;
        apply(e);
        break;
    }
    case Op::Swipe: {
        Vector2 screen = Screen::size();
        Vector2 from = a.hasPoint ? a.point : Vector2{screen.x / 2, screen.y / 2};
        // Measured on the shorter side, so the stroke is equally long in both directions: 180 on a
        // 1280 by 720 screen. Screen y grows downwards, hence the negative y for up.
        float length = SwipeLength * std::min(screen.x, screen.y);
        Vector2 d = a.swipe == SwipeDirection::Left    ? Vector2{-length, 0}
                    : a.swipe == SwipeDirection::Right ? Vector2{length, 0}
                    : a.swipe == SwipeDirection::Up    ? Vector2{0, -length}
                                                       : Vector2{0, length};
        InputEvent e = make(K::Touch);
        e.point = from;
        e.phase = TouchPhase::Began;
        apply(e);
        // The touch begins now and the rest follows on the next six frames, a sixth of the way
        // each; the sixth ends it at the full distance. A length of 180 moves 30 per frame.
        for (int i = 1; i <= SwipeFrames; ++i) {
            float t = static_cast<float>(i) / SwipeFrames;
            e.point = {from.x + d.x * t, from.y + d.y * t};
            e.phase = i == SwipeFrames ? TouchPhase::Ended : TouchPhase::Moved;
            Later(frame + i, e);
        }
        break;
    }
    case Op::Step:
        // A step sends no input; it only records which step the script has reached.
        step_ = a.step;
        break;
    }
}

} // namespace Velmora::Platform
