#pragma once
// Whether a replacing write (file::writeData without append) waits for the disk before its
// rename; on by default. Off only where nothing must outlive a crash: the fuzz targets
// that write a file for every input.

namespace file {

void setDurableWrites(bool durable);

}  // namespace file
