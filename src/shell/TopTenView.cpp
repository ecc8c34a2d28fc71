/*
 * Writes the stored top 10 and today's best into two optional labels whenever the object is
 * enabled, so a game added later shows at the next enabling.
 */
#include "shell/TopTenView.h"

#include "platform/replay/PlaySession.h"
#include "shell/TopTen.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(TopTenView)

void TopTenView::OnEnable() {
    if (list) {
        auto top = TopTen::Load(TopTen::Key(mode, car));
        std::string text;
        for (std::size_t i = 0; i < top.size(); ++i)
            text += std::to_string(i + 1) + ".  " + TopTen::Describe(top[i]) + "\n";
        // An empty list of a mode "run" reads "No runs yet".
        list->text = top.empty() ? (mode == "race" ? "No races yet" : "No " + mode + "s yet") : text;
    }
    if (dailyBest) {
        int best = TopTen::DailyBest(PlaySession::date(), mode);
        dailyBest->text = "Today's best: " + (best > 0 ? std::to_string(best) : std::string("-"));
    }
}

} // namespace Velmora::Game
