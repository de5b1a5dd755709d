#pragma once
// The progress indicator the whole-image operations step: a maximum and a
// value, each a 32-bit float; nothing is ever read back.

class QProgressBar;

namespace forms {

class ProgressIndicator {
public:
    virtual ~ProgressIndicator() = default;
    virtual void SetMax(float max) = 0;
    virtual void SetValue(float value) = 0;
};

// Drives a QProgressBar (values rounded to whole steps, ties to even).
class ProgressBarAdapter final : public ProgressIndicator {
public:
    explicit ProgressBarAdapter(QProgressBar* bar) : bar_(bar) {}
    void SetMax(float max) override;
    void SetValue(float value) override;

private:
    QProgressBar* bar_;
};

}  // namespace forms
