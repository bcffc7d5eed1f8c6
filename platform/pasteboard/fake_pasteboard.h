#pragma once

#include <vector>

#include "platform/pasteboard/pasteboard.h"

namespace plumloft {

// A pasteboard in memory that keeps every write, and puts itself in the place of the general one while it
// lives.
class FakePasteboard final : public Pasteboard {
public:
    FakePasteboard() { setGeneralForTesting(this); }
    ~FakePasteboard() override { setGeneralForTesting(nullptr); }
    FakePasteboard(const FakePasteboard&) = delete;
    FakePasteboard& operator=(const FakePasteboard&) = delete;

    void clearContents() override {
        text_.reset();
        ++clears_;
    }
    void setString(const QString& text) override {
        text_ = text;
        writes_.push_back(text);
    }
    std::optional<QString> string() const override { return text_; }

    const std::vector<QString>& writes() const { return writes_; }
    int clears() const { return clears_; }

private:
    std::optional<QString> text_;
    std::vector<QString> writes_;
    int clears_ = 0;
};

}  // namespace plumloft
