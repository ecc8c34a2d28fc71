/*
 * Compares names by hash, so "Run" and "Base Layer.Run" can both match one state.
 */
#include "platform/media/AnimatorStateInfo.h"

#include "platform/media/Animator.h"

namespace Velmora::Platform {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

} // namespace Velmora::Platform
