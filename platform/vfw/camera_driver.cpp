#include "vfw/driver.h"

namespace vfw {

std::vector<DriverEntry> CameraDrivers() { return {}; }

}  // namespace vfw
