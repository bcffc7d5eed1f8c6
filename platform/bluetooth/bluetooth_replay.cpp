#include "platform/bluetooth/bluetooth_replay.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

std::optional<BluetoothState> stateFromText(const QString& text) {
    static const std::pair<const char*, BluetoothState> kStates[] = {
        {"unknown", BluetoothState::unknown},         {"resetting", BluetoothState::resetting},
        {"unsupported", BluetoothState::unsupported}, {"unauthorized", BluetoothState::unauthorized},
        {"poweredOff", BluetoothState::poweredOff},   {"poweredOn", BluetoothState::poweredOn},
        {"noAdapter", BluetoothState::noAdapter},
    };
    for (const auto& [name, state] : kStates) {
        if (text == QLatin1String(name)) {
            return state;
        }
    }
    return std::nullopt;
}

bool fail(QString* error, int line, const QString& why) {
    if (error) {
        *error = QStringLiteral("line %1: %2").arg(line).arg(why);
    }
    return false;
}

bool parseDiscovery(const QJsonObject& object, BluetoothDiscovery& discovery, int line, QString* error) {
    discovery.peripheralId = object.value(QStringLiteral("peripheral")).toString();
    if (discovery.peripheralId.isEmpty()) {
        return fail(error, line, QStringLiteral("a discovery needs \"peripheral\""));
    }
    if (!object.value(QStringLiteral("rssi")).isDouble()) {
        return fail(error, line, QStringLiteral("a discovery needs a numeric \"rssi\""));
    }
    discovery.rssi = object.value(QStringLiteral("rssi")).toDouble();
    const QJsonValue data = object.value(QStringLiteral("serviceData"));
    if (data.isUndefined()) {
        return true;
    }
    if (!data.isObject()) {
        return fail(error, line, QStringLiteral("\"serviceData\" must be an object"));
    }
    std::map<quint16, QByteArray> services;
    const QJsonObject map = data.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        bool ok = false;
        const uint uuid = it.key().toUInt(&ok, 16);
        const QString hex = it.value().toString();
        if (!ok || uuid > 0xFFFF || !it.value().isString() || hex.size() % 2 != 0 ||
            !std::all_of(hex.begin(), hex.end(), [](QChar c) { return std::isxdigit(c.unicode()) != 0; })) {
            return fail(error, line, QStringLiteral("bad service data entry \"%1\"").arg(it.key()));
        }
        services[static_cast<quint16>(uuid)] = QByteArray::fromHex(hex.toLatin1());
    }
    discovery.serviceData = std::move(services);
    discovery.keys = {QStringLiteral("ServiceData")};
    return true;
}

// The radio as a recording plays it.
class ReplayCentral final : public BluetoothCentral {
public:
    ReplayCentral(std::shared_ptr<const BluetoothRecording> recording, RunLoop& runLoop)
        : recording_(std::move(recording)), runLoop_(runLoop) {
        const bool hasStates = std::any_of(recording_->events.begin(), recording_->events.end(),
                                           [](const BluetoothReplayEvent& event) { return event.state.has_value(); });
        state_ = hasStates ? BluetoothState::unknown : BluetoothState::poweredOn;
        // The first state arrives after creation, as a system radio's does.
        if (!hasStates) {
            runLoop_.post([this, alive = liveness_.watch()] {
                if (alive.alive() && onStateChanged) {
                    onStateChanged(state_);
                }
            });
        }
        scheduleNext(0, 0);
    }
    ~ReplayCentral() override { liveness_.invalidate(); }

    BluetoothState state() const override { return state_; }
    void scanForPeripherals(const std::optional<std::vector<quint16>>& services) override {
        scanning_ = state_ == BluetoothState::poweredOn;
        services_ = services;
    }
    void stopScan() override { scanning_ = false; }

private:
    // Plays event `index` of the pass that started at `passStart` seconds (time since creation).
    void scheduleNext(size_t index, double passStart) {
        const auto& events = recording_->events;
        if (index >= events.size()) {
            if (!recording_->loopAfter || events.empty()) {
                return;
            }
            const double next = passStart + events.back().at + *recording_->loopAfter;
            timer_ = runLoop_.scheduleOnce(std::max(0.0, next - elapsed_), [this, next] {
                elapsed_ = next;
                scheduleNext(0, next);
            });
            return;
        }
        const double due = passStart + events[index].at;
        timer_ = runLoop_.scheduleOnce(std::max(0.0, due - elapsed_), [this, index, passStart, due] {
            elapsed_ = std::max(elapsed_, due);
            // The radio's states play once; a loop repeats what is heard.
            if (passStart == 0 || !recording_->events[index].state) {
                play(recording_->events[index]);
            }
            scheduleNext(index + 1, passStart);
        });
    }

    void play(const BluetoothReplayEvent& event) {
        if (event.state) {
            state_ = *event.state;
            if (state_ != BluetoothState::poweredOn) {
                // The system drops a running discovery when the radio goes away.
                scanning_ = false;
            }
            if (onStateChanged) {
                onStateChanged(state_);
            }
            return;
        }
        if (!scanning_ || !onDiscovery) {
            return;
        }
        if (services_) {
            const auto& data = event.discovery.serviceData;
            const bool wanted = data && std::any_of(services_->begin(), services_->end(),
                                                    [&](quint16 service) { return data->contains(service); });
            // A report without service data of a peripheral that matched the filter still arrives; the
            // recording only holds such reports for matching peripherals.
            if (data && !wanted) {
                return;
            }
        }
        onDiscovery(event.discovery);
    }

    std::shared_ptr<const BluetoothRecording> recording_;
    RunLoop& runLoop_;
    BluetoothState state_ = BluetoothState::unknown;
    bool scanning_ = false;
    std::optional<std::vector<quint16>> services_;
    double elapsed_ = 0;
    TimerHandle timer_;
    LivenessToken liveness_;
};

}  // namespace

std::optional<BluetoothRecording> parseBluetoothRecording(const QByteArray& text, QString* error) {
    BluetoothRecording recording;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        if (!document.isObject()) {
            fail(error, i + 1, QStringLiteral("not a JSON object"));
            return std::nullopt;
        }
        const QJsonObject object = document.object();
        if (object.contains(QStringLiteral("loop"))) {
            if (!object.value(QStringLiteral("loop")).isDouble() || object.value(QStringLiteral("loop")).toDouble() < 0) {
                fail(error, i + 1, QStringLiteral("\"loop\" must be a number of seconds"));
                return std::nullopt;
            }
            recording.loopAfter = object.value(QStringLiteral("loop")).toDouble();
            continue;
        }
        BluetoothReplayEvent event;
        const QJsonValue at = object.value(QStringLiteral("at"));
        if (!at.isDouble() || at.toDouble() < 0) {
            fail(error, i + 1, QStringLiteral("\"at\" must be a number of seconds"));
            return std::nullopt;
        }
        event.at = at.toDouble();
        if (object.contains(QStringLiteral("state"))) {
            event.state = stateFromText(object.value(QStringLiteral("state")).toString());
            if (!event.state) {
                fail(error, i + 1, QStringLiteral("unknown state"));
                return std::nullopt;
            }
        } else if (!parseDiscovery(object, event.discovery, i + 1, error)) {
            return std::nullopt;
        }
        recording.events.push_back(std::move(event));
    }
    std::stable_sort(recording.events.begin(), recording.events.end(),
                     [](const BluetoothReplayEvent& a, const BluetoothReplayEvent& b) { return a.at < b.at; });
    return recording;
}

BluetoothReplayService::BluetoothReplayService(BluetoothRecording recording, RunLoop& runLoop)
    : recording_(std::make_shared<const BluetoothRecording>(std::move(recording))), runLoop_(runLoop) {}

std::unique_ptr<BluetoothReplayService> BluetoothReplayService::fromFile(const QString& path, RunLoop& runLoop) {
    QFile file(path);
    QString error;
    std::optional<BluetoothRecording> recording;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        recording = parseBluetoothRecording(file.readAll(), &error);
    }
    if (!recording) {
        log(LogCategory::KIVO,
            QStringLiteral("Bluetooth recording %1 unreadable: %2; playing a radio that is off").arg(path, error));
        BluetoothRecording off;
        off.events.push_back(BluetoothReplayEvent{0, BluetoothState::poweredOff, {}});
        return std::make_unique<BluetoothReplayService>(std::move(off), runLoop);
    }
    log(LogCategory::KIVO, QStringLiteral("Playing Bluetooth recording %1 (%2 events)").arg(path).arg(recording->events.size()));
    return std::make_unique<BluetoothReplayService>(std::move(*recording), runLoop);
}

std::unique_ptr<BluetoothCentral> BluetoothReplayService::createCentral() {
    return std::make_unique<ReplayCentral>(recording_, runLoop_);
}

}  // namespace plumloft
