#pragma once
// Saving a property-list tree to a file of a storage, in either form, written atomically.

namespace plist {
class Element;
}

namespace tools {
bool savePlistToFile(const char* path, int storage, const plist::Element* root, bool binary);
}  // namespace tools
