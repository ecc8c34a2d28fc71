/*
 * Logs a message on each click of the Button on the same object, listening from start until
 * destruction.
 */
#include "shell/klikk.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/widgets/UiActions.h"

namespace Velmora::Game {

using namespace Platform;

VELMORA_REGISTER_COMPONENT(klikk)
VELMORA_UI_ACTION(klikk, TaskOnClick)

void klikk::OnStart() {
    // Kept so that OnDestroy detaches from the same button.
    listened_ = GetComponent<Button>();
    if (listened_)
        listened_->onClick.Add(this, &klikk::TaskOnClick);
    else
        Log::Error("klikk on '" + gameObject().name + "': no Button on the object");
}

void klikk::OnDestroy() {
    // Empty when OnStart found no Button, and then there is nothing to detach.
    if (listened_) listened_->onClick.Remove(this, &klikk::TaskOnClick);
}

void klikk::TaskOnClick() {
    Log::Info(Message);
}

} // namespace Velmora::Game
