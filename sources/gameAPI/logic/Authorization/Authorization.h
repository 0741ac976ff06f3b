#pragma once
// The star base's social sign-in record. This platform has no social sign-in, and the
// one-time offer tied to it is not built yet: the record carries no state so far, but the
// star base embeds it so that scripts can already hold its handle.

namespace gameAPI {

class Authorization {};

}  // namespace gameAPI
