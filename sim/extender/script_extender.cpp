/*
 * Plays the script extender for a plugin under simulation. The constructor fills records with
 * pointers to static functions, which find the running instance through one process-wide pointer.
 * A plugin asks QueryInterface for a record, takes its handle while loading and then registers
 * listeners or callbacks. Those registrations are kept in order, and SendExtenderMessage and
 * SetUpMovie later call them. Calls that break the handle or sender rules stop the simulation.
 */
#include "extender/script_extender.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game_numbers.h"
#include "stop.h"
#include "thrown_call.h"

namespace sim {
namespace {

// The entry points get no instance argument, so this is their way to the object. Set by the
// constructor and cleared by the destructor.
ScriptExtender* g_current = nullptr;

constexpr std::uint32_t kExtenderVersion_1_10_26 = 0x00060000;
constexpr std::uint32_t kExtenderVersion_1_9_4 = 0x00040020;
constexpr const char* kExtenderSender = "F4SE";
// The numbers under which the extender offers its interfaces.
constexpr std::uint32_t kMessagingInterface = game_numbers::extender::kMessagingInterfaceId;
constexpr std::uint32_t kScaleformInterface = game_numbers::extender::kScaleformInterfaceId;

// ASCII letters only, as the extender compares sender names.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Given both ends, std::equal also compares the lengths, so "f4se" matches "F4SE" but "F4S"
    // does not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// A plugin that breaks the extender's rules: one line naming the call and the bad value.

// "F4SE" for the extender's own messages, or null for every sender: no other sender exists here.
bool IsKnownSender(const char* sender) {
    // Null is tested first because a string_view cannot be made from a null pointer.
    return sender == nullptr || EqualIgnoringCase(sender, kExtenderSender);
}

}  // namespace

ScriptExtenderSettings DefaultSettings(Runtime runtime) {
    ScriptExtenderSettings settings;
    settings.runtimeVersion = RuntimeVersion(runtime);
    return settings;
}

// The functions the records point to, with the extender's calling convention.
struct ExtenderEntryPoints {
    // The request is noted before it is answered, so refused and unknown numbers are in the list
    // too. The pointer returned leads into the extender object itself and is good only as long as
    // that object lives.
    static void* HOSTCALL QueryInterface(std::uint32_t id) {
        EnterGameFunction("QueryInterface");
        ScriptExtender& self = ScriptExtender::Current();
        self.queried_.push_back(id);
        if (id == kMessagingInterface && self.settings_.offersMessaging) {
            return &self.messaging_;
        }
        if (id == kScaleformInterface && self.settings_.offersScaleform) {
            return &self.scaleform_;
        }
        return nullptr;
    }

    static std::uint32_t HOSTCALL GetPluginHandle() {
        EnterGameFunction("GetPluginHandle");
        ScriptExtender& self = ScriptExtender::Current();
        // Counted before the check, so a request at the wrong time is counted as well.
        ++self.handleRequests_;
        // The extender knows which plugin asks only while it is loading one.
        if (!self.loadingPlugins_) {
            StopSimulation("script extender",
                           "GetPluginHandle called outside a plugin's Query and Load");
        }
        // RegisterListener accepts only handles found in this set, so a plugin must have asked for
        // its handle first.
        self.handedOut_.insert(self.settings_.pluginHandle);
        return self.settings_.pluginHandle;
    }

    // 1.9.4 answers 6 and any other runtime 7. Unlike its neighbours, this call leaves no trace in
    // the records.
    static std::uint32_t HOSTCALL GetReleaseIndex() {
        return ScriptExtender::Current().settings_.runtimeVersion == RuntimeVersion(Runtime::V1_9_4)
                   ? 6
                   : 7;
    }

    static bool HOSTCALL RegisterListener(std::uint32_t pluginHandle, const char* sender,
                                          host::extender::MessageListener listener) {
        EnterGameFunction("RegisterListener");
        ScriptExtender& self = ScriptExtender::Current();
        // Recorded ahead of the checks, so the observer hears of the call even when it then stops
        // the simulation. A null sender shows as "(all)".
        self.RecordCall(std::string("listener:") + (sender ? sender : "(all)"));
        if (!self.handedOut_.contains(pluginHandle)) {
            StopSimulation(
                "script extender",
                "RegisterListener with plugin handle 0x%X, which the extender never handed out",
                pluginHandle);
        }
        if (!IsKnownSender(sender)) {
            StopSimulation("script extender",
                           "RegisterListener for sender \"%s\", which the extender does not know",
                           sender);
        }
        // A null listener is refused without stopping anything, but only after the handle and the
        // sender have passed.
        if (listener == nullptr) {
            return false;
        }
        // Null is stored as an empty text, which SendExtenderMessage reads as every sender. A
        // plugin cannot pass the empty text itself, since IsKnownSender does not accept it.
        self.listeners_.push_back({pluginHandle, sender ? sender : "", listener});
        return true;
    }

    static bool HOSTCALL Dispatch(std::uint32_t, std::uint32_t, void*, std::uint32_t, const char*) {
        return false;  // plugin-to-plugin messages have no receiver here
    }

    static bool HOSTCALL RegisterScaleform(const char* name,
                                           host::extender::ScaleformCallback callback) {
        EnterGameFunction("RegisterScaleform");
        ScriptExtender& self = ScriptExtender::Current();
        self.RecordCall(std::string("scaleform:") + (name ? name : ""));
        // The first registration of a name stands: a second one with the same name returns false
        // and its callback is not kept. Names are compared exactly here, with upper and lower case
        // distinct.
        for (const ScaleformRegistration& existing : self.callbacks_) {
            if (name == nullptr || existing.name == name) {
                return false;
            }
        }
        self.callbacks_.push_back({name, callback});
        return true;
    }
};

// A second instance would take over the pointer the static functions use, so the process ends
// instead. One after another is possible, as the destructor clears it.
ScriptExtender::ScriptExtender(const ScriptExtenderSettings& settings) : settings_(settings) {
    if (g_current != nullptr) {
        std::fprintf(stderr, "simulated script extender: only one per process\n");
        std::abort();
    }
    g_current = this;

    // The version reported follows the runtime in the settings: 1.9.4 has its own number and any
    // other runtime gets the one for 1.10.26.
    interface_.extenderVersion = settings.runtimeVersion == RuntimeVersion(Runtime::V1_9_4)
                                     ? kExtenderVersion_1_9_4
                                     : kExtenderVersion_1_10_26;
    interface_.runtimeVersion = settings.runtimeVersion;
    interface_.editorVersion = 0;
    interface_.isEditor = settings.isEditor;
    interface_.QueryInterface = &ExtenderEntryPoints::QueryInterface;
    interface_.GetPluginHandle = &ExtenderEntryPoints::GetPluginHandle;
    interface_.GetReleaseIndex = &ExtenderEntryPoints::GetReleaseIndex;

    messaging_.interfaceVersion = 1;
    messaging_.RegisterListener = &ExtenderEntryPoints::RegisterListener;
    messaging_.Dispatch = &ExtenderEntryPoints::Dispatch;
    messaging_.GetEventDispatcher = nullptr;

    scaleform_.interfaceVersion = 1;
    scaleform_.Register = &ExtenderEntryPoints::RegisterScaleform;
}

ScriptExtender::~ScriptExtender() {
    g_current = nullptr;
}

// Ends the process when no extender exists, so callers can use the reference without a test.
ScriptExtender& ScriptExtender::Current() {
    if (g_current == nullptr) {
        std::fprintf(stderr, "simulated script extender: none is running\n");
        std::abort();
    }
    return *g_current;
}

void ScriptExtender::RecordCall(std::string call) {
    // Stored before the observer runs, so the observer is shown the entry as it stands in the
    // list.
    callOrder_.push_back(std::move(call));
    if (observer_) {
        observer_(callOrder_.back());
    }
}

void ScriptExtender::SendExtenderMessage(std::uint32_t type, void* data, std::uint32_t dataLength) {
    // One message on the stack serves all the listeners in turn. They get its address, which is
    // good only until this method returns, and a change made by one is seen by the next.
    host::extender::Message message{kExtenderSender, type, dataLength, data};
    for (const ListenerRegistration& registration : listeners_) {
        if (registration.sender.empty() ||
            EqualIgnoringCase(registration.sender, kExtenderSender)) {
            registration.listener(&message);
        }
    }
}

void ScriptExtender::SetUpMovie(GFxMovieView* movie, GFxValue* pluginObject) {
    // Callbacks run in the order of registration and share one plugin object, so a later one finds
    // what an earlier one put there.
    for (const ScaleformRegistration& registration : callbacks_) {
        registration.callback(movie, pluginObject);
    }
}

}  // namespace sim
