/*
 * Picks the driver list that capture windows choose from and answers the two capture calls that
 * need it: describing a driver by index and making a capture window. While a ScopedDriverList
 * lives, its list hides the camera list. Each scope keeps the list it displaced and puts it back
 * when it ends, so scopes can nest.
 */
#include "vfw/avicap32.h"
#include "vfw/camera_driver.h"
#include "vfw/capture_window.h"
#include "vfw/driver.h"
#include "vfw/latin1.h"

namespace vfw {

namespace {

// A null pointer here means no replacement is in force, and CaptureDrivers then falls back to the
// cameras.
std::unique_ptr<std::vector<DriverEntry>>& Replacement() {
    static std::unique_ptr<std::vector<DriverEntry>> drivers;
    return drivers;
}

}  // namespace

std::vector<DriverEntry> CaptureDrivers() {
    if (const auto& replacement = Replacement()) return *replacement;
    return CameraDrivers();
}

ScopedDriverList::ScopedDriverList(std::vector<DriverEntry> drivers)
    : previous_(std::move(Replacement())) {
    Replacement() = std::make_unique<std::vector<DriverEntry>>(std::move(drivers));
}

// Scopes must end in the reverse order of their creation, or an older list comes back while a
// newer scope still lives.
ScopedDriverList::~ScopedDriverList() { Replacement() = std::move(previous_); }

int32_t capGetDriverDescriptionA(int16_t index, char* name, int32_t nameSize, char* version,
                                 int32_t versionSize) {
    const std::vector<DriverEntry> drivers = CaptureDrivers();
    // Any index outside the list, negative ones included, answers 0. A valid one answers 1, with
    // the name and version cut to fit their buffers.
    if (index < 0 || size_t(index) >= drivers.size()) return 0;
    detail::CopyLatin1(drivers[size_t(index)].name, name, nameSize);
    detail::CopyLatin1(drivers[size_t(index)].version, version, versionSize);
    return 1;
}

HWND capCreateCaptureWindowA(const char* name, uint32_t style, int32_t x, int32_t y, int32_t width,
                             int32_t height, HWND parent, int32_t id) {
    // Only child capture windows are made: a child needs its parent, and the
    // program asks for nothing else.
    QWidget* parentWindow = win32::ClientArea(win32::WindowFromHandle(parent));
    // Sizes are checked here, but the position is not; a zero width or height is still accepted.
    if (!parentWindow || !(style & WS_CHILD) || width < 0 || height < 0) return 0;
    auto* window = new CaptureWindow(style, id, parentWindow);  // the parent owns it
    window->setWindowTitle(QString::fromLatin1(name ? name : ""));
    window->setGeometry(x, y, width, height);
    if (style & WS_VISIBLE) window->show();
    return window->Handle();
}

}  // namespace vfw
