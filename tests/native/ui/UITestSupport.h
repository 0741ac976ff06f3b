#pragma once
// Small helpers of the UI tests: elements freed at the end of a test, input records and
// a listener that records what reaches it.

#include <string>
#include <vector>

#include "ui/UIElement.h"

namespace uitest {

struct Tree {
    ~Tree() {
        for (UIElement* e : roots)
            if (!e->isRemoved()) e->remove();
        UIElement::freeRemoved();
    }
    UIElement* make(const char* name, glm::vec2 pos = {}, glm::vec2 size = {}, UIElement* parent = nullptr,
                    int layer = 0) {
        UIElement* e = UIElement::create(name, true);
        e->setLayer(layer);
        e->setSize(size);
        e->setPosition(pos, true);
        if (parent) parent->addChild(e);
        else roots.push_back(e);
        return e;
    }
    std::vector<UIElement*> roots;
};

inline InputEvent touch(int kind, float x, float y, float px = -1.f, float py = -1.f) {
    InputEvent e;
    e.kind = kind;
    e.numPoints = 1;
    e.points[0] = {x, y};
    e.previousPoints[0] = {px < 0 ? x : px, py < 0 ? y : py};
    return e;
}

struct Recorder : UIElement::Listener {
    std::vector<std::string> log;
    bool answer = false;
    bool onButtonClicked(UIElement*, const char* path) override {
        log.push_back(std::string("click ") + path);
        return answer;
    }
    bool onCustomPropEvent(UIElement*, const char* path, int type, int id, int param) override {
        log.push_back(std::string(path) + " " + std::to_string(type) + ":" + std::to_string(id) + ":" +
                      std::to_string(param));
        return answer;
    }
    void onElementRemoved(UIElement* e) override { log.push_back(std::string("removed ") + e->getName()); }
};

}  // namespace uitest
