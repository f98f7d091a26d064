/*
 * Keeps one static image with its UI runtime; the image is declared first because the runtime is
 * built from it.
 */
#include "hosted_ui.h"

namespace testing_support {
namespace {

struct HostedGame {
    sim::HostImage image{sim::Runtime::V1_10_26};
    sim::UiRuntime ui{image};
};

HostedGame g_hosted;

}  // namespace

sim::HostImage& HostedImage() {
    return g_hosted.image;
}

sim::UiRuntime& HostedUi() {
    return g_hosted.ui;
}

}  // namespace testing_support
