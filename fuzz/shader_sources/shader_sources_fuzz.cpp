// Shader sources as the renderer reads them from the data storage and hands them to the
// GL driver: the first byte picks how many of the sprite layout's attributes (position,
// texCoord, color) the program must have, the rest is the vertex source, a zero byte, then
// the fragment source. Whatever the sources: a shader is made, with an error or with a
// program whose every attribute has a location, and it releases cleanly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/file/file.h"
#include "fuzz/support/quiet.h"
#include "graphics/render/ES/ShaderES.h"
#include "graphics/render/Shader.h"
#include "tests/support/gl/GLContext.h"

namespace {

void expect(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "shader source rule broken at line %d\n", line);
    __builtin_trap();
}

void write(const char* name, const char* bytes, size_t size) {
    std::ofstream(std::string("shader_data/") + name, std::ios::binary | std::ios::trunc).write(bytes, std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // As the GL tests run it, also when started by hand (under xvfb-run).
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    // Kept for the whole run: the driver stays loaded, as in the program.
    static test::GLContext* context = new test::GLContext(64, 64);
    if (!context->ok()) {
        std::fprintf(stderr, "shader_sources: no GL context\n");
        std::abort();
    }
    std::filesystem::create_directories("shader_data");
    file::Roots roots;
    roots.data = "shader_data";
    file::init(roots);
    Shader::initSubsystem(&ShaderES::factory, &ShaderES::destroyer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const char* text = reinterpret_cast<const char*>(data) + 1;
    const size_t length = size - 1;
    const char* split = static_cast<const char*>(std::memchr(text, 0, length));
    const size_t vertexLength = split ? size_t(split - text) : length;
    write("shader.vs", text, vertexLength);
    write("shader.ps", split ? split + 1 : "", split ? length - vertexLength - 1 : 0);

    static const char* const kNames[] = {"position", "texCoord", "color"};
    VertexLayout layout;
    layout.stride = 32;
    const int count = 1 + data[0] % 3;
    layout.add(vsPosition, 2, ctFloat, 0);
    if (count > 1) layout.add(vsTexCoord, 2, ctFloat, 8);
    if (count > 2) layout.add(vsColor, 4, ctFloat, 16);
    Shader* shader = Shader::createFromFiles("fuzz", "shader.vs", "shader.ps", layout, kNames, count);
    expect(shader != nullptr);
    if (shader->getError() == Shader::seOK)
        for (int i = 0; i < count; ++i) expect(shader->getAttributeLocation(uint32_t(i)) >= 0);
    shader->release();
    expect(Shader::findShader("fuzz") == nullptr);
    return 0;
}
