#pragma once
// The dates dialogues: a scene's ink story compiled, run and shown as bubbles and answers
// with their prices in hearts; the per-account progress file "dates_progress" with the
// dialogue positions; and the feature's pictures as materials and its dialogue music.
// One dialogue is open at a time. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class Material;
namespace plist {
class Elem;
}

namespace gameAPI::dates::dialog {

enum AnswerType : int32_t { atFree = 0, atNormal = 1, atLast = 2 };

struct DialogZoom {
    float x = 0.0f;      // zoom centre, fraction of the picture's width
    float y = 0.0f;      // and height
    float scale = 0.0f;  // 0: no zoom
    float time = 0.5f;   // seconds
};

// The dialogue.
bool open(int32_t girl, int32_t scene);
void close();
bool isOpened();
int32_t getTextsCount();
std::string getText(int32_t index);
void removeFirstText();
int32_t getChoicesCount();
std::string getChoiceText(int32_t index);
int32_t getAnswerType(int32_t index);
int32_t getAnswerPrice(int32_t index);
bool canAfford(int32_t index);
// True when the answer was taken.
bool choose(int32_t index);
bool isFinished();
bool isReplay();
int32_t getProgress();
int32_t getBackgroundNumber();
DialogZoom getZoom();
bool isAnswersOnRightSide();
std::string getTalkingCharacter();
std::string getTalkingPersonName();
std::string getGirlName(int32_t girl);
// The material of the background picture, zoomed; owned by the module.
Material* getBackgroundMaterial();
int32_t getCurrentGirl();
int32_t getCurrentScene();

// Bubbles of at most 250 characters (251 with a joining space) out of a step's text.
std::vector<std::string> _splitIntoTexts(const std::string& text);

// The progress file.
plist::Elem _getProgressFile();
void _saveProgressFile();
plist::Elem _getAccountProgress();
plist::Elem _getSceneProgress(int32_t girl, int32_t scene, bool create);
plist::Elem _getSyncDict();
bool _saveProgress();
bool _loadProgress();
// The account's progress as a text property list, without "sync" and "hearts".
std::string getStateSnapshot();
// The account's progress replaced by a text property list, its "sync" kept; false (and
// nothing changed) for a text that does not parse.
bool setStateSnapshot(const std::string& text);
bool isProgressEmpty();
bool hasProgress(int32_t girl, int32_t scene);
bool isDialogFinished(int32_t girl, int32_t scene);
int32_t getSavedProgress(int32_t girl, int32_t scene);
int32_t getSavedBackgroundNumber(int32_t girl, int32_t scene);
bool isSceneShown(int32_t girl, int32_t scene);
void setSceneShown(int32_t girl, int32_t scene);
bool isGirlOpened(int32_t girl);
void setGirlOpened(int32_t girl);
void devResetSceneProgress(int32_t girl, int32_t scene);
void devResetProgress();
// Forgets the loaded file (tests: the next access reads it again).
void _dropProgressFile();

// Pictures and music.
Material* _createMaterial(const char* path, int32_t* width, int32_t* height);
Material* getPhotoMaterial(int32_t girl, int32_t scene);
void releasePhoto();
Material* getAvatarMaterial(int32_t girl);
int32_t getAvatarWidth(int32_t girl);
int32_t getAvatarHeight(int32_t girl);
void releaseAvatars();
Material* getImageMaterial(const char* path);
int32_t getImageWidth(const char* path);
int32_t getImageHeight(const char* path);
void releaseImage(const char* path);
void releaseImages();
bool playMusic(int32_t girl, int32_t scene, float volume);
void setMusicVolume(float factor);
void stopMusic();
void endMusic();
bool isMusicPlaying();
// The sound name of the playing dialogue music (tests), empty when none.
const char* _getMusicName();

}  // namespace gameAPI::dates::dialog
