/*
 * Rounds both floats to whole steps with lrint before handing them to the bar, so 2.5 gives 2 and
 * 3.5 gives 4.
 */
#include "forms/progress.h"

#include <QProgressBar>
#include <cmath>

namespace forms {

void ProgressBarAdapter::SetMax(float max) {
    bar_->setRange(0, int(std::lrint(max)));
}

void ProgressBarAdapter::SetValue(float value) {
    bar_->setValue(int(std::lrint(value)));
}

}  // namespace forms
