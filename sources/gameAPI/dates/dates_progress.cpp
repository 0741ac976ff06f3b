// The progress file "dates_progress": per account the dialogue records of each girl's
// scenes, the opened girls and the saved state's "sync"; loaded once, saved whole after
// every change.

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/file/file.h"
#include "core/file/plist_file.h"
#include "core/plist/plist.h"
#include "core/quv_log.h"
#include "sources/gameAPI/dates/dates_cms.h"
#include "sources/gameAPI/dates/dates_dialog.h"
#include "sources/gameAPI/dates/dates_dialog_private.h"
#include "sources/gameAPI/dates/dates_plist.h"
#include "sources/gameAPI/dates/dates_state.h"
#include "tools/encoding/base64.h"

namespace gameAPI::dates::dialog {

namespace {

namespace steps = plist_steps;

constexpr const char* kProgressFile = "dates_progress";
constexpr const char* kAccounts = "accounts";
constexpr const char* kSync = "sync";
constexpr const char* kHearts = "hearts";
constexpr size_t kMinSnapshotBytes = 8;

plist::Element* gRoot = nullptr;

std::string sceneKey(int32_t scene) { return std::to_string(scene); }

const char* girlName(int32_t girl) {
    const cms::Girl* g = cms::getGirl(girl);
    return g ? g->name.c_str() : nullptr;
}

std::string encode(const uint8_t* data, size_t size) {
    std::string text(base64_encoded_len(static_cast<uint32_t>(size)), '\0');
    base64_encode(data, static_cast<uint32_t>(size), text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

// Nothing for a text whose length is not a multiple of 4.
std::string decode(const std::string& text) {
    if (text.size() % 4 != 0) return {};
    std::string bytes(base64_decoded_len(static_cast<uint32_t>(text.size())), '\0');
    bytes.resize(base64_decode(text.data(), static_cast<uint32_t>(text.size()), bytes.data(),
                               static_cast<uint32_t>(bytes.size())));
    return bytes;
}

}  // namespace

plist::Elem _getProgressFile() {
    if (gRoot) return plist::Elem(gRoot);
    gRoot = steps::loadFile(file::stDocuments, kProgressFile);
    const plist::Elem loaded(gRoot);
    if (steps::isDict(loaded) && !loaded.get(kAccounts).isNull()) return loaded;
    const bool dropped = loaded.isContainer() && loaded.getNumElems() > 0;
    if (steps::isDict(loaded) && !dropped) return loaded;
    // Anything else is no progress this module can read: an empty Dict in its place.
    delete gRoot;
    gRoot = plist::createDict(nullptr, nullptr);
    if (dropped) {
        QUV_LOG_WARNING("The progress of the dates has no accounts: dropped\n");
        _saveProgressFile();
    }
    return plist::Elem(gRoot);
}

void _dropProgressFile() {
    delete gRoot;
    gRoot = nullptr;
}

void _saveProgressFile() { tools::savePlistToFile(kProgressFile, file::stDocuments, _getProgressFile().element(), true); }

plist::Elem _getAccountProgress() {
    return steps::dictOf(steps::dictOf(_getProgressFile(), kAccounts), state::currentAccount().c_str());
}

plist::Elem _getSceneProgress(int32_t girl, int32_t scene, bool create) {
    if (!cms::getScene(girl, scene)) return {};
    const std::string key = sceneKey(scene);
    if (!create) {
        const plist::Elem record = _getAccountProgress().get("girls").get(girlName(girl)).get(key.c_str());
        return steps::isDict(record) ? record : plist::Elem();
    }
    const plist::Elem girlRecords = steps::dictOf(steps::dictOf(_getAccountProgress(), "girls"), girlName(girl));
    steps::remove(girlRecords, key.c_str());
    return steps::isDict(girlRecords) ? girlRecords.addDict(key.c_str()) : plist::Elem();
}

plist::Elem _getSyncDict() {
    const plist::Elem account = _getAccountProgress();
    const plist::Elem sync = account.get(kSync);
    if (steps::isDict(sync)) return sync;
    steps::remove(account, kHearts);
    return steps::dictOf(account, kSync);
}

bool _saveProgress() {
    OpenDialog& d = openDialog();
    if (d.replay) return false;
    const ink::Snapshot snapshot = d.runner.createSnapshot();
    if (!snapshot.valid()) {
        QUV_LOG_ERROR("Fail to create dialog snapshot!\n");
        return false;
    }
    const std::string text = encode(snapshot.data(), snapshot.size());
    const bool shown = steps::readBool(_getSceneProgress(d.girl, d.scene, false).get("shown"));
    const plist::Elem record = _getSceneProgress(d.girl, d.scene, true);
    if (record.isNull()) return false;
    if (shown) steps::setBool(record, "shown", true);
    record.addString("dialog", dialogFileName(d.girl, d.scene).c_str());
    record.addString("snapshot", text.c_str());
    steps::setInt(record, "knot", static_cast<int32_t>(d.runner.currentKnotHash()));
    steps::setInt(record, "progress", getProgress());
    const int32_t pic = intVariable("pic", -1);
    steps::setInt(record, "background", pic >= 1 ? pic : -1);
    steps::setBool(record, "finished", d.runner.numChoices() == 0);
    state::markChanged();
    return true;
}

bool _loadProgress() {
    OpenDialog& d = openDialog();
    const plist::Elem record = _getSceneProgress(d.girl, d.scene, false);
    const plist::Elem saved = record.get("snapshot");
    const std::string text = saved.getType() == plist::tString ? saved.getString("") : "";
    if (text.empty()) return false;
    const plist::Elem dialogName = record.get("dialog");
    if (dialogName.getType() != plist::tString || dialogFileName(d.girl, d.scene) != dialogName.getString("")) {
        QUV_LOG_INFO("Dialog of girl #%d, scene #%d is updated: it starts over\n", d.girl, d.scene);
        return false;
    }
    const std::string bytes = decode(text);
    bool restored = false;
    if (bytes.size() >= kMinSnapshotBytes) {
        const bool ok = _guarded("Fail to load dialog progress", [&]() -> std::string {
            const ink::Snapshot snapshot = ink::Snapshot::fromBytes(bytes.data(), bytes.size());
            if (!snapshot.valid()) return snapshot.error();
            d.globals = d.story.newGlobals(snapshot);
            if (!d.globals.valid()) return d.globals.error();
            d.runner = d.story.newRunner(snapshot, d.globals, 0);
            if (!d.runner.valid()) return d.runner.error();
            d.runner.moveToKnot(static_cast<uint32_t>(steps::readInt(record.get("knot"), 0)));
            return "";
        });
        restored = ok && d.runner.valid();
    }
    if (restored) return true;
    QUV_LOG_WARNING("Fail to load the progress of girl #%d, scene #%d: the dialog starts over\n", d.girl, d.scene);
    d.runner = ink::Runner();
    d.globals = ink::Globals();
    return false;
}

std::string getStateSnapshot() {
    plist::Element* copy = plist::createDict(nullptr, nullptr);
    steps::copyChildren(_getAccountProgress(), plist::Elem(copy), kSync, kHearts);
    const uint32_t size = plist::writeElement(copy, nullptr, false, 0);
    std::string body(size, '\0');
    plist::writeElement(copy, body.data(), false, 0);
    delete copy;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>";
}

bool setStateSnapshot(const std::string& text) {
    plist::Element* parsed = nullptr;
    if (!text.empty()) {
        parsed = steps::loadText(text.data(), static_cast<uint32_t>(text.size()));
        if (!parsed) {
            // The device's progress stays: an unreadable text is no progress to take.
            QUV_LOG_ERROR("Fail to read the snapshot of the server: the progress of the account is kept\n");
            return false;
        }
    }
    const plist::Elem accounts = steps::dictOf(_getProgressFile(), kAccounts);
    const std::string account = state::currentAccount();
    const plist::Elem oldSync = accounts.get(account.c_str()).get(kSync);
    plist::Element* keptSync = steps::isDict(oldSync) ? plist::cloneElement(oldSync.element(), kSync) : nullptr;
    steps::remove(accounts, account.c_str());
    const plist::Elem fresh = accounts.addDict(account.c_str());
    steps::copyChildren(plist::Elem(parsed), fresh);
    steps::remove(fresh, kSync);
    steps::copyChildren(plist::Elem(keptSync), fresh.addDict(kSync));
    delete keptSync;
    delete parsed;
    _saveProgressFile();
    return true;
}

bool isProgressEmpty() {
    const plist::Elem account = _getAccountProgress();
    for (int i = 0; i < account.getNumElems(); ++i) {
        const char* name = account.getAt(i).element()->getName();
        if (!name || (std::strcmp(name, kSync) != 0 && std::strcmp(name, kHearts) != 0)) return false;
    }
    return true;
}

bool hasProgress(int32_t girl, int32_t scene) { return !_getSceneProgress(girl, scene, false).isNull(); }

bool isDialogFinished(int32_t girl, int32_t scene) {
    return steps::readBool(_getSceneProgress(girl, scene, false).get("finished"));
}

int32_t getSavedProgress(int32_t girl, int32_t scene) {
    return steps::readInt(_getSceneProgress(girl, scene, false).get("progress"), 0);
}

int32_t getSavedBackgroundNumber(int32_t girl, int32_t scene) {
    const int32_t background = steps::readInt(_getSceneProgress(girl, scene, false).get("background"), 0);
    return background < 1 ? 0 : background;
}

bool isSceneShown(int32_t girl, int32_t scene) {
    return steps::readBool(_getSceneProgress(girl, scene, false).get("shown"));
}

void setSceneShown(int32_t girl, int32_t scene) {
    if (!cms::getScene(girl, scene) || isSceneShown(girl, scene)) return;
    plist::Elem record = _getSceneProgress(girl, scene, false);
    if (record.isNull()) record = _getSceneProgress(girl, scene, true);
    steps::setBool(record, "shown", true);
    state::markChanged();
}

bool isGirlOpened(int32_t girl) {
    const char* name = girlName(girl);
    return name && steps::readBool(_getAccountProgress().get("opened").get(name));
}

void setGirlOpened(int32_t girl) {
    const char* name = girlName(girl);
    if (!name || isGirlOpened(girl)) return;
    steps::setBool(steps::dictOf(_getAccountProgress(), "opened"), name, true);
    state::markChanged();
}

void devResetSceneProgress(int32_t girl, int32_t scene) {
    const char* name = girlName(girl);
    const plist::Elem records = name ? _getAccountProgress().get("girls").get(name) : plist::Elem();
    if (!steps::isDict(records)) return;
    close();
    steps::remove(records, sceneKey(scene).c_str());
    state::markChanged();
}

void devResetProgress() {
    close();
    setStateSnapshot("");
    state::markChanged();
}

}  // namespace gameAPI::dates::dialog
