#pragma once

namespace Velmora::Platform {

// What an advert load asks for. The game asks with no options: targeting is left to the service.
struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return AdRequest{}; }
    };
};

} // namespace Velmora::Platform
