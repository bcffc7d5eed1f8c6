#pragma once

#include <QString>

namespace plumloft::lazarine {

// Where the helper's messages go. They are the helper's own and never enter the application's log file.
class HelperLog {
public:
    enum class Level { notice, error };
    virtual ~HelperLog() = default;
    virtual void write(Level level, const QString& message) = 0;
};

// Standard error: the journal when systemd runs the helper (each line then carries its priority), the
// terminal otherwise.
class StandardErrorLog final : public HelperLog {
public:
    StandardErrorLog();
    void write(Level level, const QString& message) override;

private:
    bool toJournal_ = false;
};

}  // namespace plumloft::lazarine
