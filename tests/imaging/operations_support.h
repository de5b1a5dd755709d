#pragma once
// Fixtures shared by the operation suites: surfaces made in code and a
// progress indicator that records every call in order.

#include <memory>
#include <ostream>
#include <vector>

#include "forms/picturebox.h"
#include "forms/progress.h"

namespace optest {

struct ProgressCall {
    char kind;  // 'M' maximum, 'V' value
    float value;
    bool operator==(const ProgressCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ProgressCall& c) {
    return os << c.kind << c.value;
}

class ProgressRecorder final : public forms::ProgressIndicator {
public:
    void SetMax(float max) override { calls.push_back({'M', max}); }
    void SetValue(float value) override { calls.push_back({'V', value}); }
    std::vector<ProgressCall> calls;
};

// The calls of a column scan: the maximum once, then each pass's columns.
struct Pass {
    int from, to;
};
inline std::vector<ProgressCall> ScanCalls(float max, std::initializer_list<Pass> passes) {
    std::vector<ProgressCall> v{{'M', max}};
    for (Pass p : passes)
        for (int x = p.from; x <= p.to; ++x) v.push_back({'V', float(x)});
    return v;
}

// A surface of the given outer size (2-pixel border), filled with `fill`.
inline std::unique_ptr<forms::PictureBox> MakeBox(float outerW, float outerH, int32_t fill = 0,
                                                  int border = forms::PictureBox::kDefaultBorder) {
    auto box = std::make_unique<forms::PictureBox>(nullptr, border);
    box->Move(0, 0, outerW, outerH);
    box->SetBackColor(fill);
    return box;
}

constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr int32_t Grey(int v) { return Rgb(v, v, v); }

}  // namespace optest
