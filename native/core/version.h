#pragma once
// The program's version: the project version of the root CMakeLists.txt, handed to
// every library that links the core as KORVESSA_VERSION, a string literal that joins
// other literals ("KRVS v" KORVESSA_VERSION).

#ifndef KORVESSA_VERSION
#error "KORVESSA_VERSION comes from the build of korvessa_core"
#endif
