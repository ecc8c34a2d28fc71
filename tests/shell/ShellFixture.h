#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"
#include "platform/media/AudioListener.h"
#include "platform/services/Application.h"
#include "platform/services/RewardedVideoAd.h"
#include "platform/services/Screen.h"
#include "platform/services/VrLayer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UiCall.h"
#include "shell/SaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Velmora::Tests {

using namespace Velmora::Platform;

// A data folder of small scenes under the race mode's names, so the buttons' loads can be followed
// without the shipped scenes.
struct ShellData {
    std::filesystem::path dir;
    ShellData() {
        dir = std::filesystem::temp_directory_path() /
              ("velmora-shell-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        Write(
            "scenes/scenes.json",
            R"({"scenes": ["Start", "Dravikmenu", "Dravik2", "Dravik3", "Dravik4", "Dravik5", "Dravik6"]})");
        for (const char* s : {"Start", "Dravikmenu", "Dravik2", "Dravik4", "Dravik5", "Dravik6"})
            Write(std::string("scenes/") + s + ".json", R"({"objects": []})");
        Write("scenes/Dravik3.json", R"({"objects": [{"name": "Music", "components":
              {"AudioSource": {"loop": true}, "musicload": {}}}]})");
    }
    ~ShellData() { std::filesystem::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

// A fresh engine, store and set of services per test; the services are process-wide.
struct ShellTest : ::testing::Test {
    ShellData data;
    Engine engine;

    void SetUp() override {
        DataPaths::SetDataDirectory(data.dir.string());
        SceneManager::ForgetCache();
        Preferences::OpenInMemory();
        Application::ResetToDefaults();
        VrLayer::ResetToDefaults();
        RewardedVideoAd::ResetToDefaults();
        Screen::ResetToDefaults();
        Game::SaveManager::bestScore = 0;
        AudioListener::SetVolume(1);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
    }
    void TearDown() override {
        DataPaths::SetDataDirectory("");
        SceneManager::ForgetCache();
        RewardedVideoAd::ResetToDefaults();
        VrLayer::ResetToDefaults();
        Application::ResetToDefaults();
        Screen::ResetToDefaults();
    }

    // Frames of a fixed length until `seconds` of unscaled time have passed.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) engine.Step(dt);
    }
    void Frame() { engine.Step(0.05f); }
    static std::string Scene() { return SceneManager::ActiveSceneName(); }

    // Binds a click to a component method, as scene data does.
    static Button* Bind(Button* button, const Component& target, const char* method) {
        UiCall call;
        call.target = &target.gameObject();
        call.method = method;
        button->onClickCalls.push_back(call);
        return button;
    }
    // A button that calls `method` on the component `target` of its own object.
    template <typename T> static T* OnButton(const char* name, const char* method) {
        GameObject* go = GameObject::Create(name);
        auto* button = go->AddComponent<Button>();
        T* target = go->AddComponent<T>();
        Bind(button, *target, method);
        return target;
    }
};

} // namespace Velmora::Tests
