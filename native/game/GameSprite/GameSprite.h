#pragma once
// A short-lived effect in the game world: one sprite (or animated sprite) in an update
// queue, changed over time by up to 12 affectors. When its last affector has finished
// (and, on request, its animation holds its last frame) it tells its listener and leaves
// its queue, which deletes it. Scripts and other holders keep it by checked handles.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/Vary.h"
#include "core/containers/FlagSet.h"
#include "core/live_object.h"
#include "core/live_ref.h"

class Sprite;

enum GameSpriteFlag : unsigned char {
    gsfOwnsSprite = 0x01,         // destroys the sprite when it ends
    gsfHideSprite = 0x02,         // hides a sprite it does not own when it ends
    gsfAnimSprite = 0x04,         // the sprite is an AnimSprite, advanced every update
    gsfPaused = 0x08,             // update does nothing
    gsfWaitAnimFinish = 0x10,     // without affectors, waits for the animation's held last frame
    gsfKeepAffectorOrder = 0x20,  // a finished affector is removed keeping the others' order
};

class GameSprite : public Vary, public FlagSet<unsigned char, unsigned char>, public LiveObject {
public:
    // Changes one aspect of its owner over time. Belongs to whoever holds it last (the
    // script, a game sprite, a template, a sequence or loop); ends through release().
    class Affector : public LiveObject {
    public:
        // Destroys the affector and gives its storage back.
        virtual void release() { delete this; }
        // Advances by dt and acts on the owner; false when finished.
        virtual bool update(GameSprite* owner, float dt) = 0;
        // A new affector of the same kind and settings (the script's until handed on);
        // null when the kind cannot be copied.
        virtual Affector* clone() const = 0;

        // An owner takes the affector; false (nothing changes) when another owner has it.
        bool take() {
            if (mHeld) return false;
            mHeld = true;
            return true;
        }
        bool isHeld() const { return mHeld; }

    protected:
        Affector() = default;
        // A copy is a new affector: nobody holds it yet.
        Affector(const Affector& other) : LiveObject(other) {}
        Affector& operator=(const Affector&) = delete;
        virtual ~Affector() = default;

    private:
        bool mHeld = false;
    };

    // Told once when a game sprite finishes by itself (not after remove).
    class Listener : public LiveObject {
    public:
        virtual void onGameSpriteFinish(GameSprite* gameSprite) = 0;

    protected:
        ~Listener() = default;
    };

    static constexpr unsigned kMaxAffectors = 12;

    // Null for a null sprite, a plain sprite with gsfAnimSprite, or a queue that refuses
    // it (then an owned sprite is destroyed). A negative queue means the default queue.
    static GameSprite* create(Sprite* sprite, uint8_t flags, Listener* listener, int queue);
    // The default queue of game sprites: -1 until the game root sets it.
    static void setDefaultQueue(int queue);
    static int getDefaultQueue();

    // Takes the affector over (releasing it when it cannot be added) and runs its start
    // pass. False when it could not be added, or it belongs to another owner.
    bool addAffector(Affector* affector);
    void clearAffectors();
    // Ends the game sprite early: affectors released, the sprite destroyed or hidden.
    // The object leaves its queue at the queue's next update; the listener is not told.
    void remove();

    void setPosition(const glm::vec2& position);
    glm::vec2 getPosition() const;
    // The sprite; null after remove, or when a sprite it does not own was destroyed.
    Sprite* getSprite() {
        // Checked once at the start of the affector pass, which destroys no sprite.
        if (Sprite* s = mPassSprite) return s;
        return checkedSprite();
    }
    float getElapsedTime() const;
    uint32_t getUID() const { return mUID; }
    void pause();
    void play();
    bool isPaused() const;
    void setListener(Listener* listener);
    Listener* getListener() const { return mListener.get(); }
    bool isValid() const { return mGameSpriteIsValid; }

    unsigned getNumAffectors() const { return mAffectors.count; }
    Affector* getAffector(unsigned index) const { return index < mAffectors.count ? mAffectors.items[index] : nullptr; }

    bool update(float dt) override;
    void onRemovedFromQueue() override;

protected:
    GameSprite(Sprite* sprite, uint8_t flags, Listener* listener);
    ~GameSprite() override;

private:
    // The running affectors in order, the count first.
    struct AffectorList {
        uint32_t count = 0;
        Affector* items[kMaxAffectors] = {};
        bool canAdd() const { return count < kMaxAffectors; }
        bool empty() const { return count == 0; }
    };

    // The sprite while it lives: a sprite this game sprite does not own may be destroyed
    // by its owner at any time, and is then forgotten.
    Sprite* liveSprite();
    Sprite* checkedSprite();
    void releaseSprite();
    void removeAffectorAt(unsigned index);
    void dropAffectorAt(unsigned index);
    void advanceAnimation(Sprite* sprite, float dt);
    bool finishUpdate();

    // What every update reads comes first, so that it shares the first cache lines.
    bool mGameSpriteIsValid = false;
    Sprite* mSprite = nullptr;
    // The live sprite while the affector pass runs, else null.
    Sprite* mPassSprite = nullptr;
    uint32_t mSpriteSlot = live_object::kNoSlot;
    uint32_t mSpriteGeneration = 0;
    float mElapsed = 0.f;
    AffectorList mAffectors;
    uint32_t mUID = 0;
    glm::vec2 mPosition{0.f, 0.f};
    LiveRef<Listener> mListener;
};
