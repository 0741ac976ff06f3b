attribute vec3 position;
attribute vec2 texCoord;
attribute vec3 normal;
uniform mat4 projMat;
uniform mat4 modelViewMat;
varying vec2 vTexCoord;
varying float vLight;

void main() {
    vec4 p = modelViewMat * vec4(position, 1.0);
    gl_Position = projMat * p;
    vTexCoord = texCoord;
    vec3 n = normalize((modelViewMat * vec4(normal, 0.0)).xyz);
    vLight = 0.35 + 0.65 * max(dot(n, normalize(vec3(0.3, 0.5, 1.0))), 0.0);
}
