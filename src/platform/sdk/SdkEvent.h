#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace wob {

// An SDK callback list. Each handler belongs to an owner and falls silent once the owner is
// freed. Subscribing twice means being called twice, as with the real SDKs: subscribe once.
// Back ends raise events on the main thread, between frames' work, never inside a request.
template <class... Args>
class SdkEvent {
 public:
  void Subscribe(const Object& owner, std::function<void(Args...)> handler) {
    handlers_.push_back({owner.LifeToken(), std::move(handler)});
  }

  // Handlers subscribed while this runs are first called on the next raise.
  void Raise(Args... args) {
    std::vector<Handler> now = handlers_;
    for (Handler& h : now) {
      if (!h.owner.expired()) h.fn(args...);
    }
    std::erase_if(handlers_, [](const Handler& h) { return h.owner.expired(); });
  }

  // Handlers whose owner is still alive.
  int Count() const {
    int n = 0;
    for (const Handler& h : handlers_) n += h.owner.expired() ? 0 : 1;
    return n;
  }

 private:
  struct Handler {
    std::weak_ptr<char> owner;
    std::function<void(Args...)> fn;
  };
  std::vector<Handler> handlers_;
};

}  // namespace wob
