#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/testing/fake_settings_gate.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/websites_group_store.h"

namespace plumloft::testing {

// The blocking engine with fakes around it (EngineFixture), the app-wide settings, a settings lock the test
// controls, an application picker whose answers the test gives, and group editor pages on the engine's groups.
class GroupEditorFixture : public EngineFixture {
protected:
    ~GroupEditorFixture() override {
        // The engine holds on to the settings until it is gone.
        engine_.reset();
        newGroupIds().clear();
        addWebsitesTargetGroupId().reset();
    }

    // Stores the groups, starts the engine and the settings.
    RizovOdurivState& startWith(const std::vector<RizovOdurivInstance>& groups) {
        RizovOdurivState& engine = start(groups);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        engine.setGlobalSettings(settings_.get());
        return engine;
    }

    // A page on `id` that came on screen, with its first turn run.
    std::unique_ptr<GroupEditorModel> openEditor(const QUuid& id) {
        auto page = std::make_unique<GroupEditorModel>(
            GroupEditorModel::Services{*engine_, *settings_, gate_.requestAccess(),
                                       [this](auto completion) { pickerCompletions_.push_back(std::move(completion)); },
                                       &center_},
            id, [this] { ++backCount_; });
        page->appeared();
        loop_.runUntilIdle();
        return page;
    }

    std::optional<RizovOdurivInstance> stored(const QUuid& id) const { return WebsitesGroupStore(*engine_, id).group(); }

    // The "reason" of every "streakFailed" sent so far, in order.
    std::vector<QString> streakReasons() const {
        std::vector<QString> reasons;
        for (const auto& event : events(QStringLiteral("streakFailed"))) {
            reasons.push_back(event.properties.value_or(QVariantMap()).value(QStringLiteral("reason")).toString());
        }
        return reasons;
    }

    static RizovOdurivInstance groupNamed(const char* name) {
        RizovOdurivInstance group;
        group.groupName = QString::fromUtf8(name);
        return group;
    }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    FakeSettingsGate gate_;
    std::vector<std::function<void(std::optional<BlockedAppInfo>)>> pickerCompletions_;
    int backCount_ = 0;
};

}  // namespace plumloft::testing
