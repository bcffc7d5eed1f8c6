#pragma once

// Lookups the host's tests and its probe program share: the first element or component of a kind in a
// graph, and settling a window after an action.

#include <QApplication>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit::qt::testsupport {

inline Element* findElement(const ViewGraph& graph, const std::function<bool(const Element&)>& matches) {
    Element* found = nullptr;
    graph.forEachElement([&](Element& e, const Layer&) {
        if (!found && matches(e)) {
            found = &e;
        }
    });
    return found;
}

inline Element* findIdentifier(const ViewGraph& graph, const QString& identifier) {
    return findElement(graph, [&](const Element& e) { return e.accessibility().identifier == identifier; });
}

template <typename T>
T& component(const ViewGraph& graph) {
    Element* e = findElement(graph, [](const Element& x) { return x.component && dynamic_cast<T*>(x.component.get()); });
    return *static_cast<T*>(e->component.get());
}

// Runs Qt's events and the virtual loop's due work a few times, so what an action set off has landed.
inline void settle(ManualRunLoop& loop, ViewGraph* graph) {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        loop.runUntilIdle();
        if (graph) {
            graph->update();
        }
    }
}

}  // namespace plumloft::viewkit::qt::testsupport
