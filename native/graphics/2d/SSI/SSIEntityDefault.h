#pragma once
// Shader set-up of 3D entities: six shader materials, entry 1 for models without bones and
// entry 2 for skinned models, each a shader with its uniform handles.

#include <cstdint>

class Entity;
class Shader;

class SSIEntityDefault {
public:
    static constexpr int kNumMaterials = 6;
    static constexpr int kNumHandles = 17;
    enum Handle : int { hProjection = 0, hViewModel = 1, hColor = 3, hTexture = 5, hBones = 13 };

    struct ShaderMaterial {
        ShaderMaterial();
        ~ShaderMaterial();
        ShaderMaterial(const ShaderMaterial&) = delete;
        ShaderMaterial& operator=(const ShaderMaterial&) = delete;

        // Binds mesh, texture and shader as needed and uploads the uniforms; false (with a
        // warning) when the entity has no material or no mesh or shader to draw with.
        bool apply(Entity* entity, const float* projection, const float* viewModel);

        Shader* shader = nullptr;
        int32_t handles[kNumHandles];
        int32_t reserved[2] = {0, 1};
    };

    // Builds the shaders of entries 1 and 2 from "shaders/glsl/entity*.vs/ps".
    static bool init();
    static void shutdown();
    static ShaderMaterial& get(int index);
    // At a quick start (Render::setQuickStart) init leaves the building to the first get,
    // or to compilePending.
    static void setDeferredCompile(bool on);
    static void compilePending();
};
