#pragma once
// An editable text: a touch opens the platform's text field over the element; the
// element's text property shows the text, or a grey placeholder when it is empty.
// A password field (keyboard type 3) shows one '*' per character, never the text.

#include "core/platform_callbacks.h"
#include "ui/elems/UIProp.h"

class UIPTextEdit : public UIProp, public platform::TextFieldListener {
public:
    static constexpr int kType = tTextEdit;
    static constexpr uint32_t kHolderColor = 0xFFB2B2B2;
    enum KeyboardType { ktText = 0, ktDigits = 1, ktText2 = 2, ktPassword = 3, numKeyboardTypes = 4 };
    enum Event { evEditStarted = 1, evReturnPressed = 2, evEditFinished = 3 };

    explicit UIPTextEdit(UIElement* owner) : UIProp(owner, true) {}
    ~UIPTextEdit() override;

    int getType() const override { return kType; }
    bool handleInput(const InputEvent& event) override;
    void release() override;

    // platform::TextFieldListener
    void onTextFieldFinished(const char* text, bool returnPressed) override;
    void onTextFieldChanged(const char* text) override;

    void setup(int keyboardType, int maxLength, const char* text, const char* holder, const glm::vec2& correctOffset,
               bool showEmptyText, bool platformFlag);
    bool startEdit();
    const char* getText() const { return mText.c_str(); }
    void setText(const char* text) {
        if (text) mText = text;
    }
    const char* getHolder() const { return mHolder.c_str(); }
    void setHolder(const char* holder) {
        if (holder) mHolder = holder;
    }
    void setCapitalize(bool on) { mCapitalize = on; }
    void setCorrectOffset(const glm::vec2& offset) { mCorrectOffset = offset; }
    void setShiftRootForEditState(const glm::vec2& shift) { mShiftRoot = shift; }
    bool isInEdit() const { return mInEdit; }

private:
    void closeField();
    // Renders the stored text through the text property (masked for a password).
    void showText();
    void shiftRoot(float sign);

    int mKeyboardType = numKeyboardTypes;
    int mMaxLength = -1;
    simple_string<2048> mText;
    simple_string<128> mHolder;
    glm::vec2 mCorrectOffset{0.f, 0.f};
    bool mShowEmptyText = false;
    bool mPlatformFlag = false;
    bool mCapitalize = false;
    uint32_t mSavedTextColor = 0xFFFFFFFF;
    bool mInEdit = false;
    glm::vec2 mShiftRoot{0.f, 0.f};
};
