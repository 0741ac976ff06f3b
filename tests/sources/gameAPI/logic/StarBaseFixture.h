#pragma once
// What the star base tests share: the test documents of tests/data/starbase (and any a
// test adds), a manual clock, the action queue serving the own base with its pending
// batch decoded, and a view that records every script call.

#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/plist/plist.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "tests/support/LogCapture.h"
#include "user_actions.pb.h"

namespace starbase_test {

// Every call the model makes on its view, as "method(arg,arg)".
class RecordingView : public gameAPI::StarBaseView {
public:
    bool hasScriptObject() const override { return true; }
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) override;
    // Recorded as a call; answers the text "text:<name>".
    bool callFunction(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args,
                      gameAPI::ScriptResult& result) override;
    void createBuildingObject(gameAPI::Building& building) override;
    bool createGarbageObject(gameAPI::Garbage&) override { return acceptObjects; }
    bool createDecorationObject(gameAPI::Decoration&) override { return acceptObjects; }

    bool called(const std::string& call) const;
    int count(const std::string& method) const;
    // Index of the first call starting with `prefix`; -1 when none.
    int indexOf(const std::string& prefix) const;

    std::vector<std::string> calls;
    bool acceptObjects = true;
};

struct Action {
    std::string name;
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> texts;
};

// A build record with the fields every record needs.
game_logic::builds::Build* addBuild(game_logic::profile_data::StarBase* record, uint32_t uid, int32_t buildingType,
                                    uint32_t level, int32_t x = 0, int32_t y = 0, float health = 100.0f);

class StarBaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document of tests/data/starbase by its file name (without ".plist").
    void useDocument(uint32_t index, const char* fileName);
    // A document written by the test in the text form.
    void useDocumentText(uint32_t index, const std::string& text);
    // The fixture's own base (tests/data/starbase/own_base.bin).
    static game_logic::profile_data::ProfileData ownProfile();
    // Builds the base from `profile` as the current one; the queue serves its mode.
    gameAPI::StarBase& load(game_logic::profile_data::ProfileData profile);
    // The base's update after `seconds` of the manual clock.
    void step(float seconds);

    // The actions queued since the last call.
    std::vector<Action> takeActions();

    gameAPI::ManualClock mClock;
    RecordingView mView;
    std::unique_ptr<gameAPI::StarBase> mBase;
    std::unique_ptr<test::LogCapture> mLog;
};

// A star base whose data root and documents storage are fresh folders of the test's own
// (mRoot holds them).
class StarBaseFilesTest : public StarBaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The names of the files in the documents storage.
    std::vector<std::string> files() const;

    std::filesystem::path mRoot;
    std::string mDocuments;
};

}  // namespace starbase_test
