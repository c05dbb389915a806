// The class registry refuses what would otherwise go wrong quietly: a name taken twice, and a
// class that copies and scenes cannot make.

#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/scenes/SceneManager.h"

namespace isle {
namespace {

// Two separate types with nothing in them: all the test needs is that both claim one name.
class FirstLamp : public Component {};
class SecondLamp : public Component {};

class NeedsAColour : public Component {
  public:
    // Declaring this constructor takes away the implicit default one, so the class cannot be made
    // without a colour.
    explicit NeedsAColour(int colour) : colour(colour) {}
    int colour;
};

TEST(ClassRegistryTest, ASecondClassUnderATakenNameIsAnErrorAndScenesNamingItAreRefused) {
    // The capture has to exist before the registrations, because the error is logged while the
    // second one runs.
    LogCapture log;
    RegisterClass<FirstLamp>("Lamp", [](ClassBuilder<FirstLamp>&) {});
    RegisterClass<SecondLamp>("Lamp", [](ClassBuilder<SecondLamp>&) {});
    EXPECT_TRUE(log.Contains("\"Lamp\" is registered twice"));
    EXPECT_TRUE(log.Contains("FirstLamp"));
    EXPECT_TRUE(log.Contains("SecondLamp"));
    // Comparing addresses shows that the name still leads to the first class's own record.
    EXPECT_EQ(ClassRegistry::Find("Lamp"), &ClassInfoFor<FirstLamp>()) << "the first keeps it";

    Engine engine;
    std::string error;
    // The load fails as a whole rather than quietly building the first class under the disputed
    // name.
    EXPECT_FALSE(engine.scenes().LoadSceneFromText(
        R"({"name": "S", "objects": [{"name": "L", "components": [{"$type": "Lamp"}]}]})",
        "lamps.json", &error));
    EXPECT_NE(error.find("registered twice"), std::string::npos) << error;
}

TEST(ClassRegistryTest, AClassWithoutADefaultConstructorIsAnErrorWhenRegisteredAndCopied) {
    LogCapture log;
    RegisterClass<NeedsAColour>("NeedsAColour", [](ClassBuilder<NeedsAColour>&) {});
    EXPECT_TRUE(log.Contains("NeedsAColour has no default constructor"));

    Engine engine;
    GameObject& original = engine.CreateObject("Painted");
    // Adding by type still works, since the caller supplies the argument; a copy has no such
    // argument to give.
    original.AddComponent<NeedsAColour>(3);
    LogCapture copyLog;
    GameObject& copy = engine.Instantiate(original);
    EXPECT_TRUE(copyLog.Contains("Instantiate: NeedsAColour cannot be copied"));
    // The copy is still made, just without this component.
    EXPECT_EQ(copy.GetComponent<NeedsAColour>(), nullptr);
}

}  // namespace
}  // namespace isle
