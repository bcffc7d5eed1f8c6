#pragma once

// Components are the screens and their parts: a class whose members are its inputs and its state and whose
// `body()` returns the views it shows.
//
//   class Counter : public Component {
//   public:
//       explicit Counter(QString title) : title_(std::move(title)) {}
//       View body() override {
//           return VStack({Text(title_), Button("Add", [this] { count = *count + 1; })});
//       }
//   private:
//       QString title_;                // an input, replaced whenever the parent rebuilds
//       State<int> count{this, 0};     // state, kept for as long as the component keeps its identity
//   };
//   ... Make<Counter>("Clicks") ...
//
// One instance lives for as long as its place in the tree (its position, type and `.id`) stays the same.
// When the parent rebuilds, a fresh instance is made from the new inputs and assigned to the live one:
// `State`, `StateObject`, `EnvironmentObject`, `FocusState` and `Retained` members ignore that assignment
// and so keep their values, every other member takes the new input. Components must therefore be
// move-assignable (no reference or const members). `this` stays valid for the component's whole life.
//
// Updates are incremental: a change of a component's state or of an object it observes rebuilds that
// component alone, and its children only where their inputs changed. A child whose `Make` arguments all
// compare equal to last time (values by `==`, bindings by their state and its value, pointers and shared
// objects by identity) in an unchanged environment is left as it is; so is a child that defines `==` itself
// and compares equal. Arguments that cannot be compared (closures) rebuild the child every time. Read
// objects that change through `ObservedObject`/`EnvironmentObject`, not through a plain pointer, so that
// their changes reach the component.

#include <memory>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/foundation/published.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {

class Component;

namespace internal {
// Lets state reach the live component's host; detached when the component goes away.
struct ComponentLink {
    Component* component = nullptr;
    class ComponentHost* host = nullptr;
    // The element the component lives in, set by the host.
    void* element = nullptr;
};

class ComponentHost {
public:
    virtual ~ComponentHost() = default;
    virtual void componentNeedsRebuild(Component* component) = 0;
};

class ObservableSlot {
public:
    virtual ~ObservableSlot() = default;
    virtual ObservableObject* observed() const = 0;
    virtual void resolve(const EnvironmentValues&) {}
};
}  // namespace internal

class Component {
public:
    Component() : link_(std::make_shared<internal::ComponentLink>()) { link_->component = this; }
    virtual ~Component() {
        link_->component = nullptr;
        link_->host = nullptr;
    }
    // Inputs are assigned, the framework's own bookkeeping is kept.
    Component(const Component&) = delete;
    Component& operator=(const Component&) { return *this; }
    Component& operator=(Component&&) noexcept { return *this; }

    virtual View body() = 0;

protected:
    // The environment of this component's place, valid during `body()` and event handlers.
    const EnvironmentValues& environment() const { return environment_; }

private:
    friend class ViewGraph;
    template <typename T>
    friend class State;
    template <typename T>
    friend class ObservedObject;
    template <typename T>
    friend class StateObject;
    template <typename T>
    friend class EnvironmentObject;
    template <typename T>
    friend class FocusState;

    std::shared_ptr<internal::ComponentLink> link_;
    std::vector<internal::ObservableSlot*> observables_;
    EnvironmentValues environment_;
};

namespace internal {
void notifyStateChange(const std::shared_ptr<ComponentLink>& link);
}

// A component's own value. Setting it rebuilds the component (when the value changed, for comparable types).
template <typename T>
class State {
public:
    State(Component* owner, T initial = T()) : box_(std::make_shared<Box>(Box{std::move(initial), owner->link_})) {}
    State(const State&) = delete;
    State& operator=(const State&) { return *this; }
    State& operator=(State&&) noexcept { return *this; }

    const T& get() const { return box_->value; }
    const T& operator*() const { return box_->value; }
    const T* operator->() const { return &box_->value; }
    operator const T&() const { return box_->value; }

    void set(T value) const { box_->assign(std::move(value)); }
    State& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    // Edits the value in place and rebuilds.
    template <typename F>
    void modify(F&& edit) const {
        edit(box_->value);
        ++box_->version;
        internal::notifyStateChange(box_->link);
    }

    // A binding that stays valid as long as anyone holds it, even after the component is gone.
    Binding<T> binding() const {
        auto box = box_;
        return Binding<T>([box] { return box->value; }, [box](T value) { box->assign(std::move(value)); }, box.get(),
                          box->version);
    }

private:
    struct Box {
        T value;
        std::shared_ptr<internal::ComponentLink> link;
        // Counts the changes, so that bindings made before and after one compare unequal.
        uint64_t version = 0;
        void assign(T next) {
            if constexpr (std::equality_comparable<T>) {
                if (value == next) {
                    return;
                }
            }
            value = std::move(next);
            ++version;
            internal::notifyStateChange(link);
        }
    };
    std::shared_ptr<Box> box_;
};

// A value the component keeps across rebuilds without being rebuilt when it changes: timers, caches.
template <typename T>
class Retained {
public:
    template <typename... Args>
    explicit Retained(Args&&... args) : value_(std::forward<Args>(args)...) {}
    Retained(const Retained&) = delete;
    Retained& operator=(const Retained&) { return *this; }
    Retained& operator=(Retained&&) noexcept { return *this; }
    T& operator*() { return value_; }
    T* operator->() { return &value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    T value_;
};

// An object handed in by the parent; its changes rebuild this component.
template <typename T>
class ObservedObject : public internal::ObservableSlot {
public:
    ObservedObject(Component* owner, std::shared_ptr<T> object) : object_(std::move(object)) {
        owner->observables_.push_back(this);
    }
    ObservedObject(const ObservedObject&) = delete;
    ObservedObject& operator=(const ObservedObject& o) {
        object_ = o.object_;
        return *this;
    }
    ObservedObject& operator=(ObservedObject&& o) noexcept {
        object_ = std::move(o.object_);
        return *this;
    }
    T* operator->() const { return object_.get(); }
    T& operator*() const { return *object_; }
    const std::shared_ptr<T>& get() const { return object_; }
    ObservableObject* observed() const override { return object_.get(); }

private:
    std::shared_ptr<T> object_;
};

// An object the component creates once, on its first appearance, owns and observes.
template <typename T>
class StateObject : public internal::ObservableSlot {
public:
    StateObject(Component* owner, std::function<std::shared_ptr<T>()> make) : make_(std::move(make)) {
        owner->observables_.push_back(this);
    }
    StateObject(const StateObject&) = delete;
    StateObject& operator=(const StateObject&) { return *this; }
    StateObject& operator=(StateObject&&) noexcept { return *this; }
    T* operator->() const { return get().get(); }
    T& operator*() const { return *get(); }
    const std::shared_ptr<T>& get() const {
        if (!object_) {
            object_ = make_();
        }
        return object_;
    }
    ObservableObject* observed() const override { return get().get(); }

private:
    std::function<std::shared_ptr<T>()> make_;
    mutable std::shared_ptr<T> object_;
};

void reportMissingEnvironmentObject(const char* typeName);

// An object placed by an ancestor's `.environmentObject(...)`, found by type and observed.
template <typename T>
class EnvironmentObject : public internal::ObservableSlot {
public:
    explicit EnvironmentObject(Component* owner) { owner->observables_.push_back(this); }
    EnvironmentObject(const EnvironmentObject&) = delete;
    EnvironmentObject& operator=(const EnvironmentObject&) { return *this; }
    EnvironmentObject& operator=(EnvironmentObject&&) noexcept { return *this; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!object_) {
            reportMissingEnvironmentObject(typeid(T).name());
        }
        return *object_;
    }
    const std::shared_ptr<T>& get() const { return object_; }
    ObservableObject* observed() const override { return object_.get(); }
    void resolve(const EnvironmentValues& env) override { object_ = env.object<T>(); }

private:
    std::shared_ptr<T> object_;
};

// Where keyboard focus should be, bound with `.focused(...)`. Focus moved by the user writes it; writing it
// moves focus after the next update. `FocusState<bool>` is true while its one view has focus.
class FocusTarget {
public:
    struct Box {
        std::shared_ptr<internal::ComponentLink> link;
        std::optional<QVariant> value;
        bool requested = false;
    };
    FocusTarget(std::shared_ptr<Box> box, QVariant value) : box_(std::move(box)), value_(std::move(value)) {}
    const std::shared_ptr<Box>& box() const { return box_; }
    const QVariant& value() const { return value_; }
    bool matches() const { return box_->value && *box_->value == value_; }

private:
    std::shared_ptr<Box> box_;
    QVariant value_;
};

template <typename T>
class FocusState {
public:
    explicit FocusState(Component* owner) : box_(std::make_shared<FocusTarget::Box>(FocusTarget::Box{owner->link_, {}, false})) {}
    FocusState(const FocusState&) = delete;
    FocusState& operator=(const FocusState&) { return *this; }
    FocusState& operator=(FocusState&&) noexcept { return *this; }

    std::optional<T> get() const {
        if (!box_->value) {
            return std::nullopt;
        }
        return box_->value->template value<T>();
    }
    bool operator==(const T& v) const { return get() == std::optional<T>(v); }
    explicit operator bool() const requires std::same_as<T, bool> { return get().value_or(false); }
    FocusState& operator=(const T& v) {
        if constexpr (std::same_as<T, bool>) {
            request(v ? std::optional<QVariant>(QVariant(true)) : std::nullopt);
        } else {
            request(QVariant::fromValue(v));
        }
        return *this;
    }
    void clear() { request(std::nullopt); }
    // The target for `.focused(...)`: this state holding `value`.
    FocusTarget equals(const T& value) const { return FocusTarget(box_, QVariant::fromValue(value)); }
    operator FocusTarget() const requires std::same_as<T, bool> { return equals(true); }

private:
    void request(std::optional<QVariant> value) {
        box_->value = std::move(value);
        box_->requested = true;
        internal::notifyStateChange(box_->link);
    }
    std::shared_ptr<FocusTarget::Box> box_;
};

// The context of one run of `.task`: cancelled when the view disappears or the task's id changes.
class TaskContext {
public:
    TaskContext();
    ~TaskContext();
    TaskContext(const TaskContext&) = delete;
    TaskContext& operator=(const TaskContext&) = delete;

    bool isCancelled() const;
    // Runs `then` after `seconds` on the main run loop unless cancelled by then.
    void sleep(TimeInterval seconds, std::function<void()> then);
    // Wraps a completion so that it does nothing once the task is cancelled.
    std::function<void()> guard(std::function<void()> completion) const;
    // Called once when the task is cancelled.
    void onCancel(std::function<void()> handler);
    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
};

namespace internal {
// How a component view is made and compared: its type, a factory over the captured arguments, the
// assignment of a fresh instance to the live one, and the comparisons that let an unchanged child be skipped
// (absent where the arguments or the component cannot be compared).
struct ComponentRecipe {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    void (*assign)(Component& live, Component&& fresh) = nullptr;
    std::shared_ptr<const void> inputs;
    bool (*sameInputs)(const void* a, const void* b) = nullptr;
    bool (*sameComponent)(const Component& live, const Component& fresh) = nullptr;
};
}  // namespace internal

View MakeComponent(internal::ComponentRecipe recipe);

// A component placed in a body: `Make<Counter>("Clicks")`. The arguments are copied and the component is
// made when the tree is resolved.
template <typename T, typename... Args>
View Make(Args... args) {
    static_assert(std::is_base_of_v<Component, T>);
    using Inputs = std::tuple<Args...>;
    internal::ComponentRecipe recipe;
    recipe.type = typeid(T);
    auto inputs = std::make_shared<const Inputs>(std::move(args)...);
    recipe.make = [inputs]() -> std::unique_ptr<Component> {
        return std::apply([](const Args&... a) { return std::make_unique<T>(a...); }, *inputs);
    };
    recipe.assign = [](Component& live, Component&& fresh) { static_cast<T&>(live) = std::move(static_cast<T&>(fresh)); };
    recipe.inputs = inputs;
    if constexpr ((std::equality_comparable<Args> && ...)) {
        recipe.sameInputs = [](const void* a, const void* b) {
            return *static_cast<const Inputs*>(a) == *static_cast<const Inputs*>(b);
        };
    }
    if constexpr (std::equality_comparable<T>) {
        recipe.sameComponent = [](const Component& live, const Component& fresh) {
            return static_cast<const T&>(live) == static_cast<const T&>(fresh);
        };
    }
    return MakeComponent(std::move(recipe));
}

}  // namespace plumloft::viewkit
