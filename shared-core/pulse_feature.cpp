#include "shared-core/pulse_feature.h"

#include <array>

namespace plumloft {
namespace {

const std::array<std::pair<PulseTier, const char*>, 4> kTiers = {{
    {PulseTier::configured, "c"},
    {PulseTier::working, "w"},
    {PulseTier::engaged, "e"},
    {PulseTier::exited, "x"},
}};

const std::array<std::pair<PulseFeature, const char*>, 13> kFeatures = {{
    {PulseFeature::blockingPause, "blocking_pause"},
    {PulseFeature::blockingStrict, "blocking_strict"},
    {PulseFeature::hardStop, "hard_stop"},
    {PulseFeature::quickDisable, "quick_disable"},
    {PulseFeature::seal, "seal"},
    {PulseFeature::trimly, "trimly"},
    {PulseFeature::practice, "practice"},
    {PulseFeature::kivo, "kivo"},
    {PulseFeature::stGoal, "st_goal"},
    {PulseFeature::stWidget, "st_widget"},
    {PulseFeature::unplugEvent, "unplug_event"},
    {PulseFeature::adHoc, "ad_hoc"},
    {PulseFeature::social, "social"},
}};

template <typename Enum, size_t N>
QString nameOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
    for (const auto& [entry, name] : table) {
        if (entry == value) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}

template <typename Enum, size_t N>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, const char*>, N>& table, const QString& text) {
    for (const auto& [entry, name] : table) {
        if (text == QLatin1String(name)) {
            return entry;
        }
    }
    return std::nullopt;
}

template <typename Enum, size_t N>
std::vector<Enum> valuesOf(const std::array<std::pair<Enum, const char*>, N>& table) {
    std::vector<Enum> out;
    for (const auto& entry : table) {
        out.push_back(entry.first);
    }
    return out;
}

}  // namespace

QString rawValue(PulseTier tier) {
    return nameOf(kTiers, tier);
}

std::optional<PulseTier> pulseTierFromRawValue(const QString& text) {
    return valueOf(kTiers, text);
}

const std::vector<PulseTier>& allPulseTiers() {
    static const std::vector<PulseTier> tiers = valuesOf(kTiers);
    return tiers;
}

QString rawValue(PulseFeature feature) {
    return nameOf(kFeatures, feature);
}

std::optional<PulseFeature> pulseFeatureFromRawValue(const QString& text) {
    return valueOf(kFeatures, text);
}

const std::vector<PulseFeature>& allPulseFeatures() {
    static const std::vector<PulseFeature> features = valuesOf(kFeatures);
    return features;
}

}  // namespace plumloft
