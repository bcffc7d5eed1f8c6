#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/websites-home/websites_home_model.h"
#include "viewkit/component.h"

namespace plumloft {

struct RizovOdurivInstance;

// Where new websites go: a new group (when one may be added) or one of `groups`. The sheet is made again whenever
// the view presenting it is built, so a presenter hands it the groups shared, not copied: a list it handed before
// (the same pointer) is known to be unchanged.
class AddWebsitesChoiceSheet : public viewkit::Component {
public:
    using Groups = std::shared_ptr<const std::vector<RizovOdurivInstance>>;
    AddWebsitesChoiceSheet(QString title, QString newGroupTitle, Groups groups, bool canAddGroup,
                           std::function<void(const AddWebsitesChoice&)> onChoose, std::function<void()> onClose);
    AddWebsitesChoiceSheet(QString title, QString newGroupTitle, std::vector<RizovOdurivInstance> groups, bool canAddGroup,
                           std::function<void(const AddWebsitesChoice&)> onChoose, std::function<void()> onClose);
    viewkit::View body() override;

    // What the rows show; replaced only when that changes.
    struct Choices;

private:
    struct KeptChoices;

    QString title_;
    QString newGroupTitle_;
    Groups groups_;
    bool canAddGroup_ = true;
    std::function<void(const AddWebsitesChoice&)> onChoose_;
    std::function<void()> onClose_;
    viewkit::State<std::shared_ptr<KeptChoices>> kept_;
    // The list's content height as last measured; none before the first measurement.
    viewkit::State<std::optional<double>> listHeight_{this};
};

}  // namespace plumloft
