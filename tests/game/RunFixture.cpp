/*
 * Builds the run scene that the tests play in, and holds the journal in which the recording
 * components note the calls they receive. SetUp prepares the state shared between tests, namely
 * clips, preferences, journal and log echo. Build then creates the templates, the managers and the
 * game object that ties them together, and the first Step starts them. The fixture's pointers are
 * valid only after Build.
 */
#include "RunFixture.h"

#include "platform/core/Layers.h"

namespace Velmora::Testing {

VELMORA_REGISTER_COMPONENT(RecordingPlayer)
VELMORA_REGISTER_COMPONENT(RecordingGenerator)
VELMORA_REGISTER_COMPONENT(RecordingChase)
VELMORA_REGISTER_COMPONENT(RecordingInput)
VELMORA_REGISTER_COMPONENT(RecordingGUI)
VELMORA_REGISTER_COMPONENT(FrameHook)

std::vector<std::string>& Journal() {
    // One list for the whole process, created on first use. It outlives each test, so SetUp, Fresh
    // and TearDown clear it.
    static std::vector<std::string> journal;
    return journal;
}

std::string Name(GameOverType t) {
    return EnumInfoOf<GameOverType>().NameOf(static_cast<int>(t));
}
std::string Name(GUIState s) {
    return EnumInfoOf<GUIState>().NameOf(static_cast<int>(s));
}

int CountOf(const std::string& prefix) {
    int n = 0;
    // With a start position of 0, rfind can match only at the beginning of the entry; the
    // comparison adds 1 or 0. An empty prefix counts every entry.
    for (const auto& e : Journal()) n += e.rfind(prefix, 0) == 0;
    return n;
}

void RunFixture::SetUp() {
    // Build refers to this clip by name for the background music and the buy sound, so the two
    // names must agree.
    AudioClips::Add(std::make_shared<AudioClip>("run loop", 8000, 1, std::vector<std::int16_t>(8000, 0)));
    // Keeps the tests' preferences in memory, apart from any stored ones.
    Preferences::OpenInMemory();
    Preferences::DeleteAll();
    Journal().clear();
    Log::SetEcho(false);
}

void RunFixture::Fresh() {
    // The old engine goes before the new one is made, and before the clearing below, so whatever
    // its shutdown writes is wiped too. Pointers from the last Build belong to the old engine;
    // call Build or Load before using them.
    engine.reset();
    engine = std::make_unique<Engine>();
    Preferences::DeleteAll();
    Journal().clear();
}

void RunFixture::TearDown() {
    Journal().clear();
    Log::SetEcho(true);
}

void RunFixture::Build(const RunSetup& setup) {
    characterTemplates.clear();
    for (int c = 0; c < setup.characters; ++c) {
        // Made among the engine's templates, not in the scene; the static data hands them out as
        // prefabs.
        GameObject* t = engine->Templates().CreateObject("Runner" + std::to_string(c));
        t->SetLayer(Layers::NameToLayer("Player"));
        t->AddComponent<RecordingPlayer>();
        // The centre height of 1 is part of the revive height that the ray tests expect.
        t->AddComponent<CapsuleCollider>()->SetCenter(Vector3{0, 1, 0});
        // The vehicle's body: contacts with triggers need one on a side.
        Rigidbody* body = t->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        t->transform().SetPosition({0, 0.5f, 0});
        characterTemplates.push_back(t);
    }
    GameObject* chaseTemplate = nullptr;
    if (setup.chase) {
        chaseTemplate = engine->Templates().CreateObject("Chaser");
        chaseTemplate->AddComponent<RecordingChase>()->spawnPosition = {0, 0, -5};
        chaseTemplate->transform().SetPosition({0, 0, -5});
    }

    GameObject* managers = GameObject::Create("Managers");
    staticData = managers->AddComponent<StaticData>();
    staticData->reviveSecondaryCoinCost = setup.reviveCost;
    staticData->totalPowerUpLevels = 2;
    staticData->powerUpTitle = {"Double coins", "Magnet", "Shield", "Boost"};
    staticData->powerUpDescription = {"a", "b", "c", "d"};
    staticData->powerUpPrefab.resize(4);
    // Three lengths for each of the four power-ups, levels 0 to 2, then two costs for each, one
    // per upgrade. The second power-up lasts 8, 12 or 16 and its upgrades cost 150 and 300.
    staticData->powerUpLength = {10, 15, 20, 8, 12, 16, 5, 7.5f, 10, 6, 9, 12};
    staticData->powerUpCost = {100, 200, 150, 300, 250, 500, 120, 240};
    staticData->characterCount = setup.characters;
    for (int c = 0; c < setup.characters; ++c) {
        staticData->characterTitle.push_back("Runner " + std::to_string(c));
        staticData->characterDescription.push_back("runs");
        staticData->characterCost.push_back(1000 * c);
        staticData->characterPrefab.push_back(characterTemplates[static_cast<std::size_t>(c)]);
    }
    // The number in the text is the mission's index, so a test can tell from "done 4" which
    // mission was announced. The goals need the same 12 entries.
    for (int m = 0; m < 12; ++m) {
        staticData->missionDescription.push_back("mission " + std::to_string(m));
        staticData->missionCompleteText.push_back("done " + std::to_string(m));
    }
    staticData->missionGoal = setup.missionGoals;
    staticData->chaseObjectPrefab = chaseTemplate;

    data = managers->AddComponent<DataManager>();
    missions = managers->AddComponent<MissionManager>();
    // Set after the creation hooks have run but before start-up in the first Step.
    missions->scoreMultiplierIncrement = setup.scoreMultiplierIncrement;
    missions->instantGUINotification = setup.instantGUINotification;
    gui = managers->AddComponent<RecordingGUI>();
    audio = managers->AddComponent<AudioManager>();
    audio->backgroundMusicVolume = setup.musicVolume;
    audio->backgroundMusic = AudioClipRef("run loop");
    powerUps = managers->AddComponent<PowerUpManager>();

    generator = GameObject::Create("Generator")->AddComponent<RecordingGenerator>();
    input = GameObject::Create("Input")->AddComponent<RecordingInput>();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    camera = cameraObject->AddComponent<Player::CameraController>();
    music = cameraObject->AddComponent<AudioSource>();
    music->playOnAwake = false;
    // A second source on the camera, for other sounds: the music takes the first.
    cameraObject->AddComponent<AudioSource>()->playOnAwake = false;
    GameObject* buy = GameObject::Create("Buy");
    buySound = buy->AddComponent<AudioSource>();
    buySound->playOnAwake = false;
    buySound->clip = AudioClipRef("run loop");
    data->buy = buy;

    // Comes after the objects it is given below, since its fields take their pointers directly.
    game = GameObject::Create("Game")->AddComponent<GameManager>();
    game->allowRevives = setup.allowRevives;
    game->enableAllPowerUps = setup.enableAllPowerUps;
    game->infiniteObjectGenerator = generator;
    game->powerUpManager = powerUps;
    game->inputController = input;
    game->cameraController = camera;

    hook = GameObject::Create("Hook")->AddComponent<FrameHook>();
}

} // namespace Velmora::Testing
