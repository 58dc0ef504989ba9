#pragma once
// A list of listeners a UI control notifies (a button's click, a slider's new value). The
// listeners copy with their behaviour when a template is spawned; a listener bound to one
// object is added to the spawned clone, not to its template.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }

  // Calls every listener in the order they were added. A listener may add or remove
  // listeners: the call goes to the list as it was when it started.
  void Invoke(Args... args) const {
    std::vector<Listener> now = listeners_;
    for (auto& l : now)
      if (l) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
