attribute vec2 position;
uniform mat4 projMat;

void main() {
    gl_Position = projMat * vec4(position, 0.0, 1.0);
}
