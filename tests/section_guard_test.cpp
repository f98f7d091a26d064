// The guard every section builder runs first: a header that is not an object, no movie or a
// reference that is not an actor, and the builder makes nothing and leaves the count alone. The
// builders are called directly, against a simulated world in the hosted image.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host_base.h"
#include "hosted_ui.h"
#include "inspector/info_entry.h"
#include "inspector/sections.h"
#include "ui/ui_render.h"
#include "world/scenario.h"
#include "world/world.h"

namespace {

using testing_support::HostedUi;

// Pairs a builder with the scenario file loaded for it. The scenario matters for the one case that
// must build: there the count has to rise above zero, which takes an actor with something to list.
struct Builder {
    const char* name;
    inspector::SectionBuilder build;
    const char* scenario;  // where the selected actor gives the builder lines
};

const Builder kBuilders[] = {
    {"perks", &inspector::AppendPerksSection, "perks_and_factions.json"},
    {"factions", &inspector::AppendFactionsSection, "perks_and_factions.json"},
    {"active effects", &inspector::AppendActiveEffectsSection, "actor_values_and_effects.json"},
    {"actor values", &inspector::AppendActorValuesSection, "actor_values_and_effects.json"},
    {"equipment", &inspector::AppendEquipmentSection, "armoured_settler.json"},
};

enum class Header { Object, Undefined, String, Array };
enum class Subject { SelectedActor, PlainReference };

// One call to a builder and whether it may build. Each refusing row differs from the first row in
// a single field, so a failure points at the one condition the builder missed.
struct GuardCase {
    const char* what;
    Header header;
    bool withMovie;
    Subject subject;
    bool builds;
};

const GuardCase kCases[] = {
    {"all it needs", Header::Object, true, Subject::SelectedActor, true},
    {"an undefined header", Header::Undefined, true, Subject::SelectedActor, false},
    {"a string header", Header::String, true, Subject::SelectedActor, false},
    {"an array header", Header::Array, true, Subject::SelectedActor, false},
    {"no movie", Header::Object, false, Subject::SelectedActor, false},
    {"a reference that is no actor", Header::Object, true, Subject::PlainReference, false},
};

class SectionGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no builder is called while
        // the host base and the hosted image disagree.
        ASSERT_EQ(host::HostBase(), testing_support::HostedImage().Base())
            << "the hosted image must exist before the plugin code's static start-up";
        movie_ = HostedUi().CreateMovie("console");
    }

    // Undefined leaves the switch and gets a default-constructed value, with nothing made in the
    // movie. The caller releases the result whatever its kind.
    GFxValue MakeHeader(Header kind) {
        switch (kind) {
            case Header::Object:
                return HostedUi().NewObject(movie_, "header");
            case Header::String:
                return HostedUi().NewString(movie_, "header", "header");
            case Header::Array:
                return HostedUi().NewArray(movie_, "header");
            case Header::Undefined:
                break;
        }
        return GFxValue{};
    }

    GFxMovieView* movie_ = nullptr;
};

TEST_F(SectionGuardTest, EachBuilderBuildsOnlyOnAnObjectWithAMovieForAnActor) {
    for (const Builder& builder : kBuilders) {
        // The world is made anew for each builder, since the scenario differs, and is shared by
        // that builder's six cases.
        sim::World world(testing_support::HostedImage());
        std::string error;
        ASSERT_TRUE(sim::LoadScenarioFile(
            std::string(ZEPHYRLENS_SCENARIOS_DIR) + "/" + builder.scenario, world, &error))
            << error;
        host::Reference* actor = world.SelectedReference();
        ASSERT_NE(actor, nullptr);
        // The plain reference borrows the actor's base form, so a builder that looked only at the
        // base would still take it for an actor.
        host::Reference* plain = world.AddReference(0xFF000E01, actor->baseForm);

        for (const GuardCase& guard : kCases) {
            SCOPED_TRACE(std::string(builder.name) + ", " + guard.what);
            GFxValue header = MakeHeader(guard.header);
            // The count alone would miss a builder that adds to the header and then reports
            // nothing, so the header's content is also compared as text before and after.
            const std::string before = sim::ToJson(HostedUi().Read(header), 0);
            std::int32_t count = 0;  // as the caller passes it

            builder.build(&header, guard.withMovie ? movie_ : nullptr,
                          guard.subject == Subject::SelectedActor ? actor : plain, &count);

            const sim::UiTree after = HostedUi().Read(header);
            if (guard.builds) {
                EXPECT_GT(count, 0);
                EXPECT_NE(sim::ToJson(after, 0), before);
            } else {
                EXPECT_EQ(count, 0);
                EXPECT_EQ(sim::ToJson(after, 0), before);
            }
            // The test gives back its own header before the audit, so that it is not taken for
            // something the builder left behind. Auditing inside the loop ties a failure to the
            // builder and case in the trace.
            HostedUi().Release(&header);
            const sim::UiAudit audit = HostedUi().Audit();
            EXPECT_TRUE(audit.Clean()) << audit.Describe();
        }
    }
}

}  // namespace
