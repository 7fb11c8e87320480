/*
 * Decides once, in Awake; a later sign-in or sign-out doesn't change the object here.
 */
#include "account/deactivate_go.h"

#include "account/login_manager.h"
#include "platform/engine/scene_object.h"

void DeactivateGO::Awake() {
    TavikModule::LoginManager* manager = TavikModule::LoginManager::instance();
    if (manager && manager->currentLoggedUser)
        GetGameObject()->SetActive(false);
}
