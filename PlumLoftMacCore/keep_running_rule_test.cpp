#include "PlumLoftMacCore/keep_running_rule.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

using KeepRunningRule::Cohort;

TEST(KeepRunningRuleTest, CohortIsSettledOnce) {
    struct Case {
        std::optional<QString> stored;
        bool hasPriorData;
        Cohort expected;
    };
    const Case cases[] = {
        {QString("new"), true, Cohort::newInstall},
        {QString("existing"), false, Cohort::existing},
        {QString("Existing"), false, Cohort::newInstall},
        {QString("NEW"), true, Cohort::existing},
        {QString(""), true, Cohort::existing},
        {std::nullopt, false, Cohort::newInstall},
    };
    for (const Case& c : cases) {
        const Cohort cohort = KeepRunningRule::resolveCohort(c.stored, c.hasPriorData);
        EXPECT_EQ(cohort, c.expected) << c.stored.value_or("<absent>").toStdString();
        // Storing the result keeps it, whatever the data says later.
        EXPECT_EQ(KeepRunningRule::resolveCohort(KeepRunningRule::rawValue(cohort), !c.hasPriorData), cohort);
    }
}

TEST(KeepRunningRuleTest, StoredValueThenCohortDefault) {
    EXPECT_FALSE(KeepRunningRule::keepRunning(false, true, Cohort::newInstall, true, true));
    EXPECT_TRUE(KeepRunningRule::keepRunning(true, false, Cohort::existing, false, false));
    EXPECT_FALSE(KeepRunningRule::keepRunning(std::nullopt, false, Cohort::newInstall, true, true));
    EXPECT_TRUE(KeepRunningRule::keepRunning(std::nullopt, true, Cohort::newInstall, true, false));
    EXPECT_FALSE(KeepRunningRule::keepRunning(std::nullopt, true, Cohort::existing, true, false));
}

}  // namespace
}  // namespace plumloft
