#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace plumloft::viewkit {

// A two-way reference to a value owned elsewhere (a component's state, an object's property). Reading
// calls the getter each time, so a binding never holds a stale copy.
template <typename T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Binding() : Binding(constant(T())) {}
    Binding(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}
    // A binding to the value at `source` as it stood at `version` (State makes these).
    Binding(Getter get, Setter set, const void* source, uint64_t version)
        : get_(std::move(get)), set_(std::move(set)), source_(source), version_(version) {}

    // A binding that always reads `value` and ignores writes.
    static Binding constant(T value) {
        auto shared = std::make_shared<const T>(std::move(value));
        return Binding([shared] { return *shared; }, [](T) {});
    }

    // Equal when both come from the same state and were made while it held the same value, so a child
    // component handed an unchanged binding is not rebuilt. Bindings made from closures never compare equal.
    bool operator==(const Binding& o) const { return source_ && source_ == o.source_ && version_ == o.version_; }

    T get() const { return get_(); }
    T operator*() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

    // A binding to a part or a conversion of this value: `to` reads it, `from` writes the new part back
    // into a copy of the current whole.
    template <typename U>
    Binding<U> map(std::function<U(const T&)> to, std::function<void(T&, const U&)> from) const {
        auto self = *this;
        return Binding<U>([self, to] { return to(self.get()); },
                          [self, from](U part) {
                              T whole = self.get();
                              from(whole, part);
                              self.set(std::move(whole));
                          });
    }
    // Writes go through only when `allow` accepts the new value.
    Binding guarded(std::function<bool(const T&)> allow) const {
        auto self = *this;
        return Binding([self] { return self.get(); },
                       [self, allow](T value) {
                           if (allow(value)) {
                               self.set(std::move(value));
                           }
                       });
    }
    // Runs `after` with the new value once each write went through.
    Binding onSet(std::function<void(const T&)> after) const {
        auto self = *this;
        return Binding([self] { return self.get(); },
                       [self, after](T value) {
                           self.set(value);
                           after(value);
                       });
    }

private:
    Getter get_;
    Setter set_;
    const void* source_ = nullptr;
    uint64_t version_ = 0;
};

// True while the optional holds a value; writing false clears it (writing true is ignored).
template <typename T>
Binding<bool> isPresent(const Binding<std::optional<T>>& item) {
    return Binding<bool>([item] { return item.get().has_value(); },
                         [item](bool present) {
                             if (!present) {
                                 item.set(std::nullopt);
                             }
                         });
}

}  // namespace plumloft::viewkit
