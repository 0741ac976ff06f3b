attribute vec4 position;
attribute vec4 color;
uniform mat4 vp;
uniform float pointSize;
varying vec4 vColor;

void main() {
    gl_Position = vp * position;
    gl_PointSize = pointSize;
    vColor = color;
}
