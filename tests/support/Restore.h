#pragma once
// The script layer installs its hooks (script calls, the sprite view, the border factory,
// the input's procedures) once per process, and test programs share a process: a fixture
// that puts fakes in their place keeps a Restore for each, made before it does, so that the
// tests after it find what it found, in any order.
//
//     test::Restore mHooks{gameplay::scriptHooks(), gameplay::setScriptHooks};

#include <functional>
#include <utility>

namespace test {

class Restore {
public:
    template <class T, class Setter>
    Restore(T found, Setter set) : mRestore([found = std::move(found), set] { set(found); }) {}
    ~Restore() { mRestore(); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    std::function<void()> mRestore;
};

}  // namespace test
