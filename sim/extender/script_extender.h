#pragma once
// The simulated script extender: the interface record it hands plugins, its messaging and
// Scaleform interfaces, and what plugins registered with them.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/layouts/extender.h"
#include "image/runtime.h"

namespace sim {

struct ScriptExtenderSettings {
    std::uint32_t runtimeVersion = 0;  // as the running game reports it
    std::uint32_t isEditor = 0;
    std::uint32_t pluginHandle = 1;
    bool offersMessaging = true;  // interface 1
    bool offersScaleform = true;  // interface 2
};

ScriptExtenderSettings DefaultSettings(Runtime runtime);

struct ListenerRegistration {
    std::uint32_t pluginHandle;
    std::string sender;
    host::extender::MessageListener listener;
};

struct ScaleformRegistration {
    std::string name;
    host::extender::ScaleformCallback callback;
};

// One per process: the records' functions are plain host-convention functions that reach it.
class ScriptExtender {
public:
    explicit ScriptExtender(const ScriptExtenderSettings& settings);
    ~ScriptExtender();
    ScriptExtender(const ScriptExtender&) = delete;
    ScriptExtender& operator=(const ScriptExtender&) = delete;

    const host::extender::Interface* InterfaceRecord() const { return &interface_; }
    host::extender::Interface* MutableInterfaceRecord() { return &interface_; }

    // The extender is loading plugins: their Query and Load calls run between these two, the
    // only time a plugin may ask for its handle.
    void BeginLoadingPlugins() { loadingPlugins_ = true; }
    void EndLoadingPlugins() { loadingPlugins_ = false; }

    // Delivers a message from the extender itself to the listeners registered for it.
    void SendExtenderMessage(std::uint32_t type, void* data, std::uint32_t dataLength);

    // Calls every registered Scaleform callback, as when a menu's movie is set up.
    void SetUpMovie(GFxMovieView* movie, GFxValue* pluginObject);

    const std::vector<ListenerRegistration>& Listeners() const { return listeners_; }
    const std::vector<ScaleformRegistration>& ScaleformCallbacks() const { return callbacks_; }
    const std::vector<std::uint32_t>& InterfacesQueried() const { return queried_; }
    int PluginHandleRequests() const { return handleRequests_; }

    // Order in which the plugin reached the extender's interfaces, e.g. "listener:F4SE".
    const std::vector<std::string>& CallOrder() const { return callOrder_; }

    // Called with each entry of CallOrder as it happens, so a test can look at the world then.
    void ObserveCalls(std::function<void(const std::string&)> observer) {
        observer_ = std::move(observer);
    }

    static ScriptExtender& Current();

private:
    friend struct ExtenderEntryPoints;

    void RecordCall(std::string call);

    ScriptExtenderSettings settings_;
    host::extender::Interface interface_{};
    host::extender::MessagingInterface messaging_{};
    host::extender::ScaleformInterface scaleform_{};
    std::vector<ListenerRegistration> listeners_;
    std::vector<ScaleformRegistration> callbacks_;
    std::vector<std::uint32_t> queried_;
    std::vector<std::string> callOrder_;
    std::function<void(const std::string&)> observer_;
    int handleRequests_ = 0;
    bool loadingPlugins_ = false;
    std::set<std::uint32_t> handedOut_;  // the handles GetPluginHandle gave
};

}  // namespace sim
