#pragma once
// The enabled components of one kind (cameras, lights, renderers), in the order they were
// enabled, so the renderer does not search the scene every frame. Components join in OnEnable
// and leave in OnDisable. Each engine has its own lists (services of the engine, made on first
// use):
//
//   for (Camera* camera : engine.Subsystem<platform::RenderList<Camera>>().All()) ...

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

template <class T>
class RenderList : public Subsystem {
  public:
    const std::vector<T*>& All() const { return items_; }
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end())
            items_.push_back(item);
    }
    void Remove(T* item) { items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end()); }

  private:
    std::vector<T*> items_;
};

}  // namespace platform
