#include "sources/developer/ordered_plist.h"

#include <cstring>
#include <memory>

#include "core/quv_log.h"

namespace ordered_plist {
namespace {

constexpr char kMagic[] = "REV3_PBH";
constexpr int kMaxDepth = 64;

void putU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

bool writeNode(const Node& n, std::string& out) {
    out += static_cast<char>(n.type);
    switch (n.type) {
        case plist::tBool: out += static_cast<char>(n.boolValue ? 1 : 0); return true;
        case plist::tInt: out.append(reinterpret_cast<const char*>(&n.intValue), 4); return true;
        case plist::tString:
            putU32(out, static_cast<uint32_t>(n.text.size()));
            out += n.text;
            return true;
        case plist::tArray:
        case plist::tDict:
            putU32(out, static_cast<uint32_t>(n.children.size()));
            for (const Node& c : n.children) {
                if (n.type == plist::tDict) {
                    if (c.name.size() > 255) return false;
                    out += static_cast<char>(c.name.size());
                    out += c.name;
                }
                if (!writeNode(c, out)) return false;
            }
            return true;
        default: return false;
    }
}

struct Reader {
    const char* data;
    uint32_t size;
    uint32_t pos;

    bool take(void* to, uint32_t n) {
        if (n > size - pos) return false;
        memcpy(to, data + pos, n);
        pos += n;
        return true;
    }
    bool node(Node& n, int depth) {
        if (depth > kMaxDepth) return false;
        uint8_t type = 0;
        if (!take(&type, 1)) return false;
        n.type = type;
        switch (type) {
            case plist::tBool: {
                uint8_t b = 0;
                if (!take(&b, 1)) return false;
                n.boolValue = b != 0;
                return true;
            }
            case plist::tInt: return take(&n.intValue, 4);
            case plist::tString: {
                uint32_t len = 0;
                if (!take(&len, 4) || len > size - pos) return false;
                n.text.assign(data + pos, len);
                // A text ends at its first NUL, as the engine reads it.
                n.text.resize(strnlen(n.text.c_str(), n.text.size()));
                pos += len;
                return true;
            }
            case plist::tArray:
            case plist::tDict: {
                uint32_t count = 0;
                if (!take(&count, 4) || count > (size - pos) / 2) return false;
                n.children.reserve(count);
                for (uint32_t i = 0; i < count; ++i) {
                    Node c;
                    if (type == plist::tDict) {
                        uint8_t len = 0;
                        if (!take(&len, 1) || len > size - pos) return false;
                        c.name.assign(data + pos, len);
                        pos += len;
                    }
                    if (!node(c, depth + 1)) return false;
                    n.children.push_back(std::move(c));
                }
                return true;
            }
            default: return false;
        }
    }
};

plist::Element* buildElement(const Node& n, const char* name, uint32_t nameLen) {
    plist::Element* e = plist::createElement(n.type, name, nameLen, nullptr);
    if (!e) return nullptr;
    switch (n.type) {
        case plist::tBool: static_cast<plist::Bool*>(e)->set(n.boolValue); break;
        case plist::tInt: static_cast<plist::Int*>(e)->set(n.intValue); break;
        case plist::tString:
            static_cast<plist::String*>(e)->setText(n.text.c_str(), static_cast<uint32_t>(n.text.size()));
            break;
        case plist::tArray:
        case plist::tDict:
            for (const Node& c : n.children) {
                const bool named = n.type == plist::tDict;
                if (named && (c.name.empty() || c.name.size() > 255)) continue;
                plist::Element* child = buildElement(c, named ? c.name.c_str() : nullptr,
                                                     named ? static_cast<uint32_t>(c.name.size()) : 0);
                if (child && !static_cast<plist::Array*>(e)->addValue(child)) delete child;
            }
            break;
        default: break;
    }
    return e;
}

}  // namespace

Node& Node::addDict(const char* key) {
    Node n;
    n.type = plist::tDict;
    n.name = key;
    children.push_back(std::move(n));
    return children.back();
}

Node& Node::addArray(const char* key) {
    Node& n = addDict(key);
    n.type = plist::tArray;
    return n;
}

void Node::addBool(const char* key, bool value) {
    Node& n = addDict(key);
    n.type = plist::tBool;
    n.boolValue = value;
}

void Node::addInt(const char* key, int32_t value) {
    Node& n = addDict(key);
    n.type = plist::tInt;
    n.intValue = value;
}

void Node::addString(const char* key, const char* value) {
    Node& n = addDict(key);
    n.type = plist::tString;
    n.text = value ? value : "";
}

const Node* Node::find(const char* key) const {
    for (const Node& c : children)
        if (c.name == key) return &c;
    return nullptr;
}

Node* Node::find(const char* key) {
    for (Node& c : children)
        if (c.name == key) return &c;
    return nullptr;
}

void Node::remove(const char* key) {
    std::erase_if(children, [key](const Node& c) { return c.name == key; });
}

std::string writeBinary(const Node& root) {
    std::string out(kMagic, 8);
    // The arena size is what the engine's own tree of this document takes.
    std::unique_ptr<plist::Element> tree(toElement(root));
    putU32(out, tree ? tree->getMemSize() : 0);
    if (!writeNode(root, out)) return {};
    return out;
}

plist::Element* toElement(const Node& node) { return buildElement(node, nullptr, 0); }

plist::Element* loadEither(const char* data, uint32_t size) {
    if (!data || size < 8 || memcmp(data, kMagic, 8) != 0) return plist::load(data, size, nullptr);
    Node root;
    return readBinary(data, size, root) ? toElement(root) : nullptr;
}

bool readBinary(const char* data, uint32_t size, Node& out) {
    out = Node();
    if (!data || size < 13 || memcmp(data, kMagic, 8) != 0) {
        QUV_LOG_ERROR("Not a binary property list (%u bytes)\n", size);
        return false;
    }
    Reader r{data, size, 12};
    if (!r.node(out, 0)) {
        QUV_LOG_ERROR("Damaged binary property list (%u bytes)\n", size);
        out = Node();
        return false;
    }
    return true;
}

}  // namespace ordered_plist
