#pragma once
// Hides its object when a player is signed in (what only signed-out players should see).

#include "platform/engine/component.h"

class DeactivateGO : public platform::Component {
  protected:
    void Awake() override;
};
