// The source of the object libraries that build a shared precompiled header
// (korvessa_shared_pch); it has no code of its own.
