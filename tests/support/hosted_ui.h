#pragma once
// A simulated game image and UI runtime that exist before the plugin code linked into the test
// starts: the plugin takes the host base during its static start-up. Built as a shared library
// of the test, whose static objects are made before the executable's.

#include "image/host_image.h"
#include "ui/ui_runtime.h"

namespace testing_support {

// The image of runtime 1.10.26, the runtime of the plugin code the unit tests link.
sim::HostImage& HostedImage();
sim::UiRuntime& HostedUi();

}  // namespace testing_support
