#pragma once

#include "platform/core/Behaviour.h"
#include "ui/TimedNotice.h"

#include <string>

namespace Velmora::Game {

// On a locked car's cover in the garage: a tap on the cover says what the car costs and how many coins
// the player still lacks. The price is the unlock threshold of the flag that the tile's lock cover reads.
class LockedCarPrice : public Platform::Behaviour {
    VELMORA_COMPONENT(LockedCarPrice)
public:
    std::string carName;
    Platform::Ref<TimedNotice> notice;

    static void Describe(Platform::TypeBuilder& t) {
        Behaviour::Describe(t);
        t.Field("carName", &LockedCarPrice::carName).Field("notice", &LockedCarPrice::notice);
    }

    void Tell();
    // What the tap says, for a car of that price and a player holding that many coins.
    static std::string Message(const std::string& car, int price, int coins);
    // 25000 as "25 000", as the covers print it.
    static std::string Grouped(int n);
    // The coins the car needs, or -1 when no lock cover above this one names a known unlock.
    int Price() const;
};

} // namespace Velmora::Game
