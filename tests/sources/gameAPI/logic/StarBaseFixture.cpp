#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

#include <fstream>
#include <sstream>

#include "core/Vary.h"
#include "core/file/file.h"
#include "core/event.h"
#include "gs_protocol.pb.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/ModelStart.h"
#include "tests/support/CurrentBase.h"
#include "tests/support/GameFiles.h"

namespace starbase_test {

namespace {

std::map<uint32_t, plist::Element*>& documents() {
    static std::map<uint32_t, plist::Element*> docs;
    return docs;
}

plist::Elem documentSource(uint32_t index) {
    auto it = documents().find(index);
    return it == documents().end() ? plist::Elem() : plist::Elem(it->second);
}


std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string describe(const gameAPI::ScriptArg& a) {
    switch (a.kind) {
        case gameAPI::ScriptArg::kText: return a.text ? a.text : "nil";
        case gameAPI::ScriptArg::kBool: return a.boolean ? "true" : "false";
        case gameAPI::ScriptArg::kTree: return a.root ? "tree" : "nil";
        default: return std::to_string(static_cast<int64_t>(a.number));
    }
}

unsigned gSeenActions = 0;

}  // namespace

game_logic::builds::Build* addBuild(game_logic::profile_data::StarBase* record, uint32_t uid, int32_t buildingType,
                                    uint32_t level, int32_t x, int32_t y, float health) {
    game_logic::builds::Build* build = record->add_builds();
    build->set_id(uid);
    build->mutable_position()->set_x(x);
    build->mutable_position()->set_y(y);
    build->set_type(static_cast<game_logic::builds::BuildingType>(
        gameAPI::Building::getProtoBuildingTypeByBuildingType(buildingType)));
    build->set_value_4(0);
    build->set_level(level);
    build->set_health(health);
    return build;
}

void RecordingView::call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args) {
    std::string call = std::string(callback.name) + "(";
    bool first = true;
    for (const gameAPI::ScriptArg& a : args) {
        if (!first) call += ",";
        call += describe(a);
        first = false;
    }
    calls.push_back(call + ")");
}

bool RecordingView::callFunction(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg> args,
                                 gameAPI::ScriptResult& result) {
    call(callback, args);
    result.kind = gameAPI::ScriptResult::kString;
    result.text = std::string("text:") + callback.name;
    return true;
}

void RecordingView::createBuildingObject(gameAPI::Building& building) {
    calls.push_back("object:building(" + std::to_string(building.getUID()) + ")");
}

bool RecordingView::called(const std::string& call) const {
    for (const std::string& c : calls)
        if (c == call) return true;
    return false;
}

int RecordingView::count(const std::string& method) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(method + "(", 0) == 0;
    return n;
}

int RecordingView::indexOf(const std::string& prefix) const {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

void StarBaseTest::SetUp() {
    model_start::start(mClock);
    gSeenActions = 0;

    useDocument(4, "buildings");
    useDocument(7, "building_limits");
    useDocument(8, "mining");
    useDocument(18, "resources");
    gameAPI::cfg::setSource(&documentSource);
    gameAPI::BaseObjectUID::setUIDCounter(0);
    mLog = std::make_unique<test::LogCapture>();
}

void StarBaseTest::TearDown() {
    mBase.reset();
    test::setCurrentBase(nullptr);
    model_start::stop();
    gameAPI::protocol::setStarBaseSource(nullptr);
    gameAPI::cfg::setSource(nullptr);
    for (auto& [index, root] : documents()) delete root;
    documents().clear();
    mLog.reset();
    vary::shutdown();
}

void StarBaseTest::useDocument(uint32_t index, const char* fileName) {
    useDocumentText(index, readFile(std::string(STARBASE_DATA_DIR) + "/" + fileName + ".plist"));
}

void StarBaseTest::useDocumentText(uint32_t index, const std::string& text) {
    plist::Element* root = plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    ASSERT_NE(root, nullptr) << "document " << index;
    delete documents()[index];
    documents()[index] = root;
}

game_logic::profile_data::ProfileData StarBaseTest::ownProfile() {
    game_logic::profile_data::ProfileData profile;
    const std::string bytes = readFile(std::string(STARBASE_BIN_DIR) + "/own_base.bin");
    EXPECT_TRUE(profile.ParseFromString(bytes));
    return profile;
}

gameAPI::StarBase& StarBaseTest::load(game_logic::profile_data::ProfileData profile) {
    mBase.reset();
    gameAPI::gStarBase = nullptr;
    mBase = std::make_unique<gameAPI::StarBase>(profile, &mView);
    test::setCurrentBase(mBase.get());
    mBase->start();
    gameAPI::protocol::init(mBase->getMode(), false, "proto_gs_api/star_base/owner/apply_actions", 1000, 0);
    takeActions();
    return *mBase;
}

void StarBaseTest::step(float seconds) {
    mClock.advance(seconds);
    mBase->update(seconds);
}

std::vector<Action> StarBaseTest::takeActions() {
    std::vector<Action> out;
    const gs_protocol::KeyValues& batch = gameAPI::protocol::getPendingBatch();
    if (static_cast<unsigned>(batch.values_size()) < gSeenActions) gSeenActions = 0;
    for (unsigned i = gSeenActions; i < static_cast<unsigned>(batch.values_size()); ++i) {
        game_logic::user_actions::StarBaseUserAction record;
        if (!record.ParseFromString(batch.values(static_cast<int>(i)).value())) continue;
        Action a;
        a.name = record.name();
        for (const auto& arg : record.args()) {
            if (arg.has_int_value()) a.ints[arg.name()] = arg.int_value();
            if (arg.has_string_value()) a.texts[arg.name()] = arg.string_value();
        }
        out.push_back(a);
    }
    gSeenActions = static_cast<unsigned>(batch.values_size());
    return out;
}

void StarBaseFilesTest::SetUp() {
    StarBaseTest::SetUp();
    const test::TestFiles files = test::startTestFiles(nullptr, test::tfData);
    mRoot = files.folder;
    mDocuments = files.documents.string();
}

void StarBaseFilesTest::TearDown() {
    file::shutdown();
    StarBaseTest::TearDown();
}

std::vector<std::string> StarBaseFilesTest::files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(mRoot / "documents"))
        out.push_back(e.path().filename().string());
    return out;
}

}  // namespace starbase_test
