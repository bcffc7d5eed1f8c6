#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fakes.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fixture.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"

namespace plumloft::testing {

// A cloud service of this computer over the embedded store, signed in as "U1", with the analytics clients faked
// and every value its busy set took recorded.
class KivoCloudServiceFixture : public KivoDatabaseFixture {
protected:
    KivoCloudServiceFixture() : KivoDatabaseFixture(makeEmbeddedHarness) {
        Logger::setClients(&profile_, &selfHosted_);
        cloud_ = makeService(database_);
        busyHistory_ = cloud_->busyKivoIds.sink([this](const std::set<QString>& ids) { busyValues_.push_back(ids); });
    }
    ~KivoCloudServiceFixture() override {
        busyHistory_.reset();
        cloud_.reset();
        Logger::setClients(nullptr, nullptr);
    }

    std::unique_ptr<KivoCloudService> makeService(std::shared_ptr<DocumentDatabase> database) {
        KivoCloudService::Environment environment;
        environment.database = std::move(database);
        environment.account = &account_;
        environment.deviceName = QStringLiteral("studio");
        return std::make_unique<KivoCloudService>(std::move(environment));
    }

    template <typename T>
    T awaitValue(const std::function<void(std::function<void(T)>)>& start) {
        return testing::awaitValue<T>(loop_, start);
    }
    // Lets every write started without a completion end.
    void settle() {
        pumpUntil(
            loop_, [] { return false; }, 0.2);
    }

    Kivo registered(const Kivo& kivo) {
        return awaitValue<Kivo>([&](auto done) { cloud_->registerKivo(kivo, account_.userId(), done); });
    }
    std::optional<qint64> pushed(const Kivo& kivo) {
        return awaitValue<std::optional<qint64>>([&](auto done) { cloud_->pushSettings(kivo, account_.userId(), done); });
    }
    std::map<QString, KivoCloudService::RefreshOutcome> refreshed(const std::vector<Kivo>& kivos) {
        return awaitValue<std::map<QString, KivoCloudService::RefreshOutcome>>(
            [&](auto done) { cloud_->refresh(kivos, account_.userId(), done); });
    }
    // Whether the id was ever busy, and whether it is busy now.
    bool everBusy(const QString& id) const {
        return std::any_of(busyValues_.begin(), busyValues_.end(), [&](const auto& ids) { return ids.count(id) > 0; });
    }
    std::vector<QString> events() const { return eventNames(profile_.events()); }

    FakeAccount account_;
    FakeEngine engine_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    std::unique_ptr<KivoCloudService> cloud_;
    std::vector<std::set<QString>> busyValues_;
    Subscription busyHistory_;
};

// A member row that names only its device document.
inline KivoMemberDisplay memberRow(const QString& deviceDocId) {
    KivoMemberDisplay row;
    row.id = deviceDocId;
    return row;
}

}  // namespace plumloft::testing
