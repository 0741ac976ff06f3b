#pragma once
// The resource kinds graphics owns (atlases, materials, models, animations), registered
// with the resource loader. The renderer registers them when it starts; repeating it
// does nothing more.

namespace graphics {
void registerResourceKinds();
}
