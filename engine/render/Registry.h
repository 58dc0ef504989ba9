#pragma once
// Lists of live behaviours kept by the drawing modules (sprite renderers, cameras, UI
// graphics). A behaviour joins when it is enabled and leaves when it is disabled, so a list
// holds exactly the active and enabled ones; removal swaps with the last entry.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class Registry;

// The bookkeeping a registered behaviour carries. Copying a behaviour (spawning a clone)
// leaves the copy unregistered.
template <class T>
struct RegistrySlot {
  Registry<T>* owner = nullptr;
  size_t index = 0;
  uint64_t sequence = 0;  // order of first registration; never reused

  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

template <class T>
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // `renumber` gives the entry a fresh sequence even if it had one (most recent first use).
  void Add(T* item, RegistrySlot<T>& slot, bool renumber = false) {
    if (slot.owner) return;
    slot.owner = this;
    slot.index = items_.size();
    if (slot.sequence == 0 || renumber) slot.sequence = ++nextSequence_;
    items_.push_back(item);
  }
  void Remove(T* item, RegistrySlot<T>& slot) {
    if (slot.owner != this || slot.index >= items_.size() || items_[slot.index] != item) return;
    T* last = items_.back();
    items_[slot.index] = last;
    SlotOf(last).index = slot.index;
    items_.pop_back();
    slot.owner = nullptr;
  }
  const std::vector<T*>& Items() const { return items_; }

 private:
  static RegistrySlot<T>& SlotOf(T* item) { return item->registrySlot_; }
  std::vector<T*> items_;
  uint64_t nextSequence_ = 0;
};

}  // namespace engine
