attribute vec3 position;
attribute vec2 texCoord;
attribute vec3 normal;
attribute vec4 boneNumbers;
attribute vec4 boneWeights;
uniform mat4 projMat;
uniform mat4 modelViewMat;
uniform mat4 bones[24];
varying vec2 vTexCoord;
varying float vLight;

void main() {
    mat4 skin = bones[int(boneNumbers.x)] * boneWeights.x + bones[int(boneNumbers.y)] * boneWeights.y +
                bones[int(boneNumbers.z)] * boneWeights.z + bones[int(boneNumbers.w)] * boneWeights.w;
    float total = boneWeights.x + boneWeights.y + boneWeights.z + boneWeights.w;
    if (total <= 0.0) skin = mat4(1.0);
    vec4 p = modelViewMat * (skin * vec4(position, 1.0));
    gl_Position = projMat * p;
    vTexCoord = texCoord;
    vec3 n = normalize((modelViewMat * (skin * vec4(normal, 0.0))).xyz);
    vLight = 0.35 + 0.65 * max(dot(n, normalize(vec3(0.3, 0.5, 1.0))), 0.0);
}
