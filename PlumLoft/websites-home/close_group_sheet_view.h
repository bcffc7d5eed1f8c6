#pragma once

#include <QUuid>
#include <functional>

#include "viewkit/component.h"

namespace plumloft {

class WebsitesEnvironment;

// The sheet a card's close button opens: delete the group, or disable all blocking for a fixed time.
class WebsitesCloseGroupSheet : public viewkit::Component {
public:
    WebsitesCloseGroupSheet(QUuid groupId, std::function<void()> onClose);
    viewkit::View body() override;

private:
    QUuid groupId_;
    std::function<void()> onClose_;
    viewkit::EnvironmentObject<WebsitesEnvironment> environment_{this};
};

}  // namespace plumloft
