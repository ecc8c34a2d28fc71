/*
 * Checks that drawing the road and four labelled buttons makes no allocations through operator new
 * once the scene has settled. It builds the scene, runs frames uncounted, then compares the
 * program-wide counter before and after sixty more.
 */
#include "FrontendFixture.h"

#include "frontend/ShowcaseScene.h"
#include "platform/core/GameObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiRect.h"

// Counts the heap allocations made through operator new in this test program (the GL driver's own
// allocations are not ours to count).
#include "bench/CountingAllocator.h"

using namespace Velmora::Platform;
using namespace Velmora::Frontend;

namespace {

using WindowFrameAllocation = Testing::FrontendTest;

TEST_F(WindowFrameAllocation, AWarmedUpFrameOfTheRoadWithItsLabelsAllocatesNothing) {
    ShowcaseScene::Build(engine);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 4; ++i) {
        GameObject* label = GameObject::Create("Label", &canvas->transform());
        auto* r = label->AddComponent<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->anchoredPosition = {200.0f + 250 * i, 60};
        r->sizeDelta = {220, 60};
        label->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        label->AddComponent<Button>();
        // At 21 characters the text exceeds the 15 that libstdc++ stores inside a string, so
        // copying it each frame would show up as an allocation.
        label->AddComponent<Text>()->text = "A label long enough " + std::to_string(i);
    }
    // Warm-up: buffers and caches that grow on first use do so before the count starts.
    for (int i = 0; i < 30; ++i) Frame();
    long long before = Velmora::Bench::Allocations();
    for (int i = 0; i < 60; ++i) {
        // Pumps and steps directly because Frame would also capture the picture and return an
        // image, which is not part of an ordinary frame.
        frontend->PumpEvents();
        engine.Step(1.0f / 60);
    }
    EXPECT_EQ(Velmora::Bench::Allocations() - before, 0);
}

} // namespace
