// libFuzzer target: the input is a scene file using the shipped components and templates. A scene
// that loads is stepped for 300 frames; whatever the bytes, nothing may crash, abort or misbehave
// under the sanitisers.
#include "SteppedScene.h"

#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/SceneManager.h"

#include <cstdint>
#include <string_view>

using namespace Velmora::Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VelmoraFuzz::StartRun();
    Engine engine;
    SceneManager::LoadTemplateLibrary();
    DataReport report;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto scene = DataLoader::LoadSceneText(engine, "fuzz.json", text, "Fuzz", 0, &SceneManager::List(), report);
    if (!scene) return 0;
    engine.ReplaceActiveScene(std::move(scene));
    VelmoraFuzz::Step(engine, 300);
    return 0;
}
