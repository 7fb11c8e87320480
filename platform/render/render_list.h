#pragma once
// The enabled components of one kind (cameras, lights, renderers), in the order they were
// enabled, so the renderer does not search the scene every frame. Components join in OnEnable
// and leave in OnDisable.

#include <algorithm>
#include <vector>

namespace platform {

template <class T>
class RenderList {
  public:
    static const std::vector<T*>& All() { return Items(); }
    static void Add(T* item) {
        auto& items = Items();
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    }
    static void Remove(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

  private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace platform
