#pragma once
// Setting up a menu's movie for the plugins, as the script extender does: a fresh empty object on
// the movie is handed, with the movie view, to every registered Scaleform callback.

#include "host/layouts/scaleform.h"

namespace sim {

class ScriptExtender;
class UiRuntime;

enum class PluginObjectKind { Object, DisplayObject };

// Returns the object the callbacks were given; the test holds it (labelled "plugin object") and
// releases it with UiRuntime::Release when done.
GFxValue SetUpMovieForPlugins(UiRuntime& ui, ScriptExtender& extender, GFxMovieView* movie,
                              PluginObjectKind kind = PluginObjectKind::Object);

}  // namespace sim
