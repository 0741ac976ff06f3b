#pragma once
// The dates of the stand-in server: one girl with two scenes whose stories are ours
// (tools/local_server/dates/*.ink, compiled to ink JSON by the build), a picture and a
// short music tone per scene made here, each file served zipped; and the player's dates
// state, kept in a file so that it outlives the server.
//
// The state file: one line "korvessa-dates-state 1 <version>", then the snapshot text
// as the client sent it (a property list), to the end of the file.

#include <functional>
#include <string>

#include "tools/gs_server/VelloriaServer.h"

namespace local_server {

std::string encodeDatesState(int version, const std::string& snapshot);
// False, with the reason, for bytes that are no dates state.
bool decodeDatesState(const std::string& bytes, int& version, std::string& snapshot, std::string& problem);

// A PNG picture of `width` x `height` in one colour (0xRRGGBB) with a lighter band
// across its middle; a WAV file of `seconds` of a soft tone.
std::string makePicture(int width, int height, uint32_t rgb);
std::string makeTone(double seconds, double frequency);
// A zip archive holding `bytes` as `name`; empty when it could not be made.
std::string zipOf(const std::string& name, const std::string& bytes);

// Serves the catalogue, its files and the state on `dates`. `storiesDir` holds the
// compiled stories ("scene_1.json", "scene_2.json"); without them the catalogue is empty.
// With a `stateFile` the state is read from it now and written to it (atomically) after
// each save the server takes; an unreadable one is set aside as "<file>.broken" and the
// player starts afresh. Problems go to `report`; false when the catalogue is not served.
bool answerDates(test::VelloriaServer& dates, const std::string& storiesDir, const std::string& stateFile,
                 const std::function<void(const std::string&)>& report);

}  // namespace local_server
