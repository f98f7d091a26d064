#include "ui/ui_movie_setup.h"

#include "extender/script_extender.h"
#include "ui/ui_runtime.h"

namespace sim {

GFxValue SetUpMovieForPlugins(UiRuntime& ui, ScriptExtender& extender, GFxMovieView* movie,
                              PluginObjectKind kind) {
    GFxValue pluginObject = kind == PluginObjectKind::DisplayObject
                                ? ui.NewDisplayObject(movie, "plugin object")
                                : ui.NewObject(movie, "plugin object");
    // The callbacks get a copy: what they do to the value itself must not change the test's.
    GFxValue handedOver = pluginObject;
    extender.SetUpMovie(movie, &handedOver);
    return pluginObject;
}

}  // namespace sim
