#include "PlumLoft/model/group_list_document.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/foundation/defaults.h"
#include "platform/foundation/json.h"
#include "platform/foundation/keep_aside.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/text_logger.h"

namespace plumloft::GroupListDocument {
namespace {

const QString& defaultsKey() {
    static const QString key = QString::fromLatin1(kDefaultsKey);
    return key;
}

}  // namespace

QByteArray encode(const std::vector<RizovOdurivInstance>& groups) {
    QJsonArray array;
    for (const RizovOdurivInstance& group : groups) {
        array.append(group.toJson());
    }
    return json::compact(array);
}

std::optional<std::vector<RizovOdurivInstance>> decode(const QByteArray& bytes, QString* error) {
    QString parseError;
    const auto array = json::parseArray(bytes, &parseError);
    if (!array) {
        if (error) {
            *error = parseError;
        }
        return std::nullopt;
    }
    std::vector<RizovOdurivInstance> groups;
    groups.reserve(static_cast<size_t>(array->size()));
    for (qsizetype i = 0; i < array->size(); ++i) {
        QString groupError;
        auto group = RizovOdurivInstance::fromJson(array->at(i), &groupError);
        if (!group) {
            if (error) {
                *error = QStringLiteral("group %1: %2").arg(i).arg(groupError);
            }
            return std::nullopt;
        }
        groups.push_back(std::move(*group));
    }
    return groups;
}

LoadResult load(Defaults& suite) {
    LoadResult result;
    const QVariant stored = suite.object(defaultsKey());
    if (!stored.isValid()) {
        return result;
    }
    QString error = QStringLiteral("not a data value");
    if (stored.typeId() == QMetaType::QByteArray) {
        if (auto groups = decode(stored.toByteArray(), &error)) {
            result.status = LoadResult::Status::loaded;
            result.groups = std::move(*groups);
            return result;
        }
    }
    result.status = LoadResult::Status::unreadable;
    log(LogCategory::INFO, QStringLiteral("unable to decode"));
    result.backupKey = keepValueAside(suite, defaultsKey(), stored);
    if (result.backupKey.isEmpty()) {
        log(LogCategory::GRPS, QStringLiteral("Stored group list is unreadable (%1) and could not be kept aside").arg(error));
        return result;
    }
    log(LogCategory::GRPS,
        QStringLiteral("Stored group list is unreadable (%1); kept under \"%2\"").arg(error, result.backupKey));
    SetAsideFiles::shared().add({QStringLiteral("Your groups"), suite.filePath(), result.backupKey, error});
    return result;
}

void save(Defaults& suite, const std::vector<RizovOdurivInstance>& groups) {
    suite.setData(defaultsKey(), encode(groups));
}

Encoder::Kept Encoder::encodeGroup(const RizovOdurivInstance& group, const Kept* before) {
    Kept made{group, {}, {}};
    // The group's rules are most of its text, and an edit of a group (its list mode, a limit, one rule) leaves the
    // others as they were: each rule's text is kept with the group, and a rule equal to one of the group's before
    // takes that one's. The group's own fields are written with an empty rule list, which the rules' texts then fill.
    made.ruleTexts.reserve(group.customSites.size());
    for (const MatchedSiteInfo& rule : group.customSites) {
        const QByteArray* reused = nullptr;
        if (before) {
            // Usually at the same place; else anywhere in the group before (a rule added at the front moves them).
            const std::vector<MatchedSiteInfo>& previous = before->group.customSites;
            const size_t here = made.ruleTexts.size();
            if (here < previous.size() && previous[here] == rule) {
                reused = &before->ruleTexts[here];
            }
            for (size_t i = 0; i < previous.size() && !reused; ++i) {
                if (previous[i] == rule) {
                    reused = &before->ruleTexts[i];
                }
            }
        }
        made.ruleTexts.push_back(reused ? *reused : json::compact(rule.toJson()));
    }
    RizovOdurivInstance fields = group;
    fields.customSites.clear();
    const QByteArray shell = json::compact(fields.toJson());
    // Keys are written in order and a quote inside a text is escaped: the key's one place in the object.
    static const QByteArray emptyRules = QByteArrayLiteral(",\"customSites\":[]");
    const qsizetype at = shell.indexOf(emptyRules);
    if (at < 0) {
        made.text = json::compact(group.toJson());
        return made;
    }
    const qsizetype listStart = at + emptyRules.size() - 1;
    qsizetype size = shell.size() + qsizetype(made.ruleTexts.size());
    for (const QByteArray& text : made.ruleTexts) {
        size += text.size();
    }
    made.text.reserve(size);
    made.text.append(shell.constData(), listStart);
    for (size_t i = 0; i < made.ruleTexts.size(); ++i) {
        if (i > 0) {
            made.text += ',';
        }
        made.text += made.ruleTexts[i];
    }
    made.text.append(shell.constData() + listStart, shell.size() - listStart);
    return made;
}

QByteArray Encoder::encode(const std::vector<RizovOdurivInstance>& groups) {
    std::map<QUuid, Kept> kept;
    qsizetype size = 2;
    for (const auto& [id, entry] : kept_) {
        size += entry.text.size() + 1;
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes += '[';
    for (const RizovOdurivInstance& group : groups) {
        if (bytes.size() > 1) {
            bytes += ',';
        }
        const auto found = kept_.find(group.id);
        // Two groups of one id both stay encoded correctly: a text is reused only for an equal group.
        if (found != kept_.end() && found->second.group == group) {
            bytes += found->second.text;
            kept.insert_or_assign(group.id, std::move(found->second));
            kept_.erase(found);
            continue;
        }
        Kept made = encodeGroup(group, found != kept_.end() ? &found->second : nullptr);
        bytes += made.text;
        kept.insert_or_assign(group.id, std::move(made));
    }
    bytes += ']';
    kept_ = std::move(kept);
    return bytes;
}

void save(Defaults& suite, const std::vector<RizovOdurivInstance>& groups, Encoder& encoder) {
    suite.setData(defaultsKey(), encoder.encode(groups), Defaults::WriteTiming::soon);
}

}  // namespace plumloft::GroupListDocument
