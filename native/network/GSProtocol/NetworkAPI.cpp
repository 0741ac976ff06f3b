#include "network/GSProtocol/NetworkAPI.h"

#include <google/protobuf/message_lite.h>

#include <cstdlib>
#include <cstring>

#include "core/event.h"
#include "core/prerequisites.h"
#include "network/GSProtocol/private/NetworkAPICurl.h"

bool DataBuffer::reallocBuffer(uint32_t size) {
    void* block = calloc(size, 1);
    if (!block) {
        QUV_LOG_ERROR("Fail to realloc buffer to size '%d'!!!\n", (int)size);
        inUse = false;
        length = 0;
        position = 0;
        return false;
    }
    ::free(data);
    data = static_cast<uint8_t*>(block);
    capacity = size;
    inUse = true;
    length = 0;
    position = 0;
    return true;
}

void DataBuffer::adopt(uint8_t* block, uint32_t blockCapacity, uint32_t blockLength) {
    ::free(data);
    data = block;
    capacity = block ? blockCapacity : 0;
    length = block ? blockLength : 0;
    position = 0;
}

void DataBuffer::freeStorage() {
    ::free(data);
    data = nullptr;
    capacity = 0;
}

int NetworkAPI::calcMessageSize(const google::protobuf::MessageLite& message) {
    return static_cast<int>(message.ByteSizeLong());
}

bool NetworkAPI::serializeMessage(const google::protobuf::MessageLite& message, DataBuffer& buffer) {
    size_t size = message.ByteSizeLong();
    if (!buffer.data || size > buffer.capacity) return false;
    if (!message.SerializeToArray(buffer.data, static_cast<int>(buffer.capacity))) return false;
    buffer.length = static_cast<uint32_t>(size);
    buffer.position = 0;
    return true;
}

NetworkAPI* NetworkAPI::create(Listener* listener) {
    NetworkAPICurl* api = new NetworkAPICurl(listener);
    EventManager::instance()->registerListener(EVENT_TASK_FINISHED, api);
    if (!api->init()) {
        QUV_ASSERT(!"Fail to create Network API");
        destroy(api);
        return nullptr;
    }
    return api;
}

void NetworkAPI::destroy(NetworkAPI* api) { delete api; }
