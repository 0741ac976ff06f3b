#pragma once
// An enumeration written once as an X-macro list of (name, value) pairs, so that the
// script constants and any name table are made from the same list and cannot drift:
//   #define QUV_SHIELD_TYPES(X) X(stOneDay, 0) X(stTwoDays, 1)
//   enum Type : int32_t { QUV_SHIELD_TYPES(QUV_ENUMERATOR) numShieldTypes };
#define QUV_ENUMERATOR(name, value) name = value,
// The same for a list whose script names differ from the enumerators: (enumerator, script
// name, value) triples.
#define QUV_RENAMED_ENUMERATOR(name, scriptName, value) name = value,
