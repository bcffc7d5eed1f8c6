#include "PlumLoft/legacy-settings/shield_settings_model.h"

#include <cstdio>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/websites_group_store.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"

namespace plumloft {

ShieldSettingsModel::ShieldSettingsModel(Services services, bool isNewGroup, QString lastReviewRequestKey)
    : services_(std::move(services)),
      edits_(services_.engine, services_.requestAccess, isNewGroup),
      lastReviewRequestKey_(std::move(lastReviewRequestKey)) {}

ShieldSettingsModel::~ShieldSettingsModel() = default;

void ShieldSettingsModel::appeared() {
    lastGroups_ = services_.engine.groups();
    const auto shown = edits_.selectedGroup();
    lastShown_ = shown ? std::optional(std::make_pair(shown->id, shown->isDisabled)) : std::nullopt;
    // Subscribers hear of a change before the engine holds it: the page looks in the next turn.
    subscriptions_.push_back(services_.engine.rizovOdurivInstances.sink([this](const auto&) { scheduleUpdate(); }));
    subscriptions_.push_back(services_.engine.index.sink([this](int) { scheduleUpdate(); }));
}

void ShieldSettingsModel::disappeared() {
    subscriptions_.clear();
}

void ShieldSettingsModel::scheduleUpdate() {
    if (updateScheduled_) {
        return;
    }
    updateScheduled_ = true;
    RunLoop::main().post([this, alive = liveness_.watch()] {
        if (alive.alive()) {
            updateScheduled_ = false;
            update();
        }
    });
}

void ShieldSettingsModel::update() {
    if (subscriptions_.empty()) {
        return;
    }
    // The flag handler acts only when the same group's flag changed, not when another group is now shown.
    if (const auto target = edits_.selectedTarget()) {
        const bool disabled = target->group()->isDisabled;
        const bool changed = lastShown_ && lastShown_->first == target->id() && lastShown_->second != disabled;
        lastShown_ = std::make_pair(target->id(), disabled);
        if (changed) {
            groupDisabledChanged(*target, disabled);
        }
    } else {
        lastShown_.reset();
    }
    if (services_.engine.groups() != lastGroups_) {
        lastGroups_ = services_.engine.groups();
        saveSelectedGroup();
    }
}

void ShieldSettingsModel::groupDisabledChanged(const LegacyEditTarget& target, bool disabled) {
    target.write([](RizovOdurivInstance& group) { group.streakStart = Clock::current().now(); });
    Logger::logEvent(QStringLiteral("Group"), {{QStringLiteral("disabled"), disabled}});
    if (disabled) {
        Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), QStringLiteral("Group disabled")}});
    }
    services_.engine.saveGroups();
    RunLoop::main().postAfter(kRefreshDelay, [engine = &services_.engine] { engine->broadcastRefreshConfig(); });
}

void ShieldSettingsModel::saveSelectedGroup() {
    if (const auto group = edits_.selectedGroup()) {
        Logger::logEvent(QStringLiteral("saveInstance"), group->analyticsDictionary(), true);
    }
    services_.engine.saveGroups();
    if (!services_.engine.unlocksById.get().empty()) {
        requestReviewIfDue();
    }
}

void ShieldSettingsModel::requestReviewIfDue() {
    Defaults& defaults = services_.standardDefaults ? *services_.standardDefaults : Defaults::standard();
    const Date now = Clock::current().now();
    if (const auto last = defaults.dateForKey(lastReviewRequestKey_); last && now - *last < kReviewInterval) {
        std::printf("Less than 2 days since the last review request. Not showing the review prompt.\n");
        return;
    }
    defaults.setDate(lastReviewRequestKey_, now);
    std::printf("show review view\n");
    shouldShowReviewView_.set(true);
    if (services_.reviewDue) {
        services_.reviewDue();
    }
}

bool ShieldSettingsModel::showsContent() const {
    return edits_.selectedIndex().has_value() && !hideDetailsView_.get();
}

QString ShieldSettingsModel::nameText() const {
    const auto index = edits_.selectedIndex();
    if (!index) {
        return {};
    }
    const QString& name = services_.engine.groups()[*index].groupName;
    return name.isEmpty() ? QStringLiteral("Group #") + QString::number(*index + 1) : name;
}

void ShieldSettingsModel::renameButtonPressed() {
    services_.engine.groupNameLimitMessage.set(QString());
    showGroupNameEdit_.set(!showGroupNameEdit_.get());
}

QString ShieldSettingsModel::nameFieldText() const {
    const auto group = edits_.selectedGroup();
    return group ? group->groupName : QString();
}

void ShieldSettingsModel::setNameFieldText(const QString& typed) {
    const auto target = edits_.selectedTarget();
    if (!target) {
        return;
    }
    services_.engine.groupNameLimitMessage.set(text::userPerceivedLength(typed) > kNameLimit
                                                   ? QStringLiteral("Character limit exceeded! Max 30 characters.")
                                                   : QString());
    const QString name = text::leadingUserPerceivedCharacters(typed, kNameLimit);
    if (name != target->group()->groupName) {
        target->write([&name](RizovOdurivInstance& group) { group.groupName = name; });
    }
}

bool ShieldSettingsModel::isGroupEnabled() const {
    const auto group = edits_.selectedGroup();
    return group && !group->isDisabled;
}

void ShieldSettingsModel::setGroupEnabled(bool enabled) {
    edits_.edit(enabled, [enabled](const LegacyEditTarget& target) {
        target.write([enabled](RizovOdurivInstance& group) { group.isDisabled = !enabled; });
    });
}

void ShieldSettingsModel::deleteGroup() {
    edits_.edit(false, [this, alive = liveness_.watch(), engine = &services_.engine,
                        center = services_.center](const LegacyEditTarget& target) {
        std::printf("Delete group\n");
        const bool pageAlive = alive.alive();
        if (pageAlive) {
            hideDetailsView_.set(true);
        }
        engine->groupNameLimitMessage.set(QString());
        engine->pauseMessageWarning.set(QString());
        Logger::logPlainEvent(QStringLiteral("GroupDeleted"));
        (center ? *center : NotificationCenter::defaultCenter()).post(QStringLiteral("groupDeleted"));
        RunLoop::main().postAfter(kDeleteDelay, [this, alive, engine, target] {
            if (const auto position = target.position()) {
                engine->removeGroup(*position);
            }
            if (alive.alive()) {
                hideDetailsView_.set(false);
            }
        });
    });
}

}  // namespace plumloft
