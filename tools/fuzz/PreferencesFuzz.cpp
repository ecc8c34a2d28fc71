// libFuzzer target: stored preferences of any key, kind and value, read by a shipped scene. The
// first line names the scene by its index in the scene list (modulo the count); every further line
// is KEY=VALUE, stored as an integer when VALUE is one, a float when it has a decimal point that
// reads as a number, else as text. The scene then runs 240 frames.
#include "SteppedScene.h"

#include "platform/data/SceneManager.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Velmora::Platform;

namespace {

void Store(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string key(line.substr(0, eq)), value(line.substr(eq + 1));
    char* end = nullptr;
    errno = 0;
    long long whole = std::strtoll(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && errno == 0 && whole >= INT32_MIN && whole <= INT32_MAX) {
        Preferences::SetInt(key, static_cast<int>(whole));
        return;
    }
    float f = std::strtof(value.c_str(), &end);
    if (value.find('.') != std::string::npos && !value.empty() && *end == '\0') {
        Preferences::SetFloat(key, f);
        return;
    }
    Preferences::SetString(key, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VelmoraFuzz::StartRun();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t first = text.find('\n');
    std::string_view head = text.substr(0, first);
    unsigned index = 0;
    for (char c : head) index = index * 10 + static_cast<unsigned char>(c) % 10;
    for (std::size_t at = first; at != std::string_view::npos && at < text.size();) {
        std::size_t next = text.find('\n', at + 1);
        Store(text.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
        at = next;
    }
    Engine engine;
    int count = SceneManager::SceneCount();
    if (count <= 0 || !SceneManager::LoadSceneNow(static_cast<int>(index % static_cast<unsigned>(count))))
        return 0;
    VelmoraFuzz::Step(engine, 240);
    return 0;
}
